// The real speech engine on whatever this machine has: no engine at all, an
// engine without an audio device (it fails), or one that really speaks. Every
// outcome is fine as long as say() returns at once and each announcement ends.

#include "tts_speaker.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextToSpeech>
#include <QThread>

#include <memory>

using lumetra::Speaker;
using lumetra::TtsSpeaker;

namespace {

// say() only queues; even the first call, which starts the engine thread, is far below this.
constexpr qint64 SayReturnsWithinMs = 500;
// Engine start allowance plus two phrase watchdogs, with room to spare.
constexpr int AnnouncementEndsWithinMs = 30000;

}  // namespace

class TestAlarmsTtsSpeaker : public QObject {
    Q_OBJECT
private slots:
    void unknownEngineIsRefusedAtOnce();
    void announcementsNeverBlockAndAlwaysEnd();
    void destroyingABusySpeakerReturns();

private:
    // Engines to test with. A daemon-backed engine would be started (and,
    // without audio, left hanging) by the test, so only the in-process one is used.
    static bool testEngines(QStringList* engines);
};

bool TestAlarmsTtsSpeaker::testEngines(QStringList* engines)
{
    const QStringList available = QTextToSpeech::availableEngines();
    if (available.contains(QStringLiteral("flite"))) {
        *engines = QStringList{QStringLiteral("flite")};
        return true;
    }
    engines->clear();
    return available.isEmpty();  // no engine at all: the refusal is tested
}

void TestAlarmsTtsSpeaker::unknownEngineIsRefusedAtOnce()
{
    TtsSpeaker speaker(QStringList{QStringLiteral("lumetra-no-such-engine")});
    QSignalSpy failedSpy(&speaker, &Speaker::failed);

    QVERIFY(!speaker.say({QStringLiteral("channel 1"), QStringLiteral("overrange")}));
    QCOMPARE(failedSpy.count(), 1);
    QVERIFY(!failedSpy.at(0).at(0).toString().isEmpty());
    QVERIFY(!speaker.isBusy());

    QVERIFY(!speaker.say({QStringLiteral("2.52")}));
    QCOMPARE(failedSpy.count(), 2);
    QVERIFY(!speaker.isBusy());
}

void TestAlarmsTtsSpeaker::announcementsNeverBlockAndAlwaysEnd()
{
    QStringList engines;
    if (!testEngines(&engines))
        QSKIP("only daemon-backed speech engines here");

    TtsSpeaker speaker(engines);
    QSignalSpy failedSpy(&speaker, &Speaker::failed);
    QSignalSpy spokeSpy(&speaker, &Speaker::spoke);
    QList<QThread*> signalThreads;
    connect(&speaker, &Speaker::failed, this, [&] { signalThreads.append(QThread::currentThread()); });
    connect(&speaker, &Speaker::spoke, this, [&] { signalThreads.append(QThread::currentThread()); });

    const QStringList phrases{QStringLiteral("channel 1"), QStringLiteral("overrange")};
    // The second round follows a failure where the machine has no audio device.
    for (int round = 0; round < 2; ++round) {
        failedSpy.clear();
        spokeSpy.clear();

        QElapsedTimer clock;
        clock.start();
        const bool accepted = speaker.say(phrases);
        QVERIFY2(clock.elapsed() < SayReturnsWithinMs, qPrintable(QString::number(clock.elapsed())));

        if (!accepted) {
            QCOMPARE(failedSpy.count(), 1);
            QVERIFY(!speaker.isBusy());
            continue;
        }
        QVERIFY(speaker.isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(!speaker.isBusy(), AnnouncementEndsWithinMs);

        QStringList spoken;
        for (const QList<QVariant>& args : spokeSpy)
            spoken.append(args.at(0).toString());
        QCOMPARE(spoken, phrases.mid(0, spoken.size()));
        if (spoken.size() < phrases.size()) {
            // A failure drops the rest of the announcement and is signalled once.
            QCOMPARE(failedSpy.count(), 1);
            QVERIFY(!failedSpy.at(0).at(0).toString().isEmpty());
        } else {
            QCOMPARE(failedSpy.count(), 0);
        }
        // Nothing more arrives late for an announcement that has ended.
        QTest::qWait(100);
        QCOMPARE(spokeSpy.count() + failedSpy.count(),
                 spoken.size() + (spoken.size() < phrases.size() ? 1 : 0));
    }
    QVERIFY(!signalThreads.isEmpty());
    for (QThread* thread : signalThreads)
        QCOMPARE(thread, QThread::currentThread());
}

void TestAlarmsTtsSpeaker::destroyingABusySpeakerReturns()
{
    QStringList engines;
    if (!testEngines(&engines))
        QSKIP("only daemon-backed speech engines here");

    auto speaker = std::make_unique<TtsSpeaker>(engines);
    speaker->say({QStringLiteral("interface connected")});
    QElapsedTimer clock;
    clock.start();
    speaker.reset();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestAlarmsTtsSpeaker)
#include "tst_alarms_tts_speaker.moc"
