// The announcer between the window and the speaker: order, one phrase at a
// time, alarms that cannot pile up, NO Alarm, and failures.
#include "announcer.h"
#include "fake_speaker.h"

#include <QTest>

using namespace lumetra;
using Kind = Announcer::Kind;

namespace {

// Each alarm has two phrases, so a test can stop between them, with "channel 1" at the speaker and
// the second phrase still waiting.
const QStringList Overrange{QStringLiteral("channel 1"), QStringLiteral("overrange")};
const QStringList Underrange{QStringLiteral("channel 1"), QStringLiteral("underrange")};
const QStringList Missing{QStringLiteral("missing interface")};
const QStringList Value{QStringLiteral("2.52")};

}  // namespace

// Each test builds the speaker before the announcer. Locals are destroyed in reverse order, so the
// announcer goes first and its speaker pointer stays valid to the end.
class TestAlarmsAnnouncer : public QObject {
    Q_OBJECT
private slots:
    void speaksInOrderOnePhraseAtATime()
    {
        FakeSpeaker speaker;
        // A held phrase stays in pending until finishAll() or failPending() ends it, which lets
        // the test move the queue on by hand.
        speaker.holdPhrases = true;
        Announcer announcer(&speaker);
        QStringList done;
        QVERIFY(announcer.announce(Kind::Link, Missing, [&] { done << "link"; }));
        QVERIFY(announcer.announce(Kind::Overrange, Overrange, [&] { done << "hi"; }));
        QVERIFY(announcer.announce(Kind::Value, Value, [&] { done << "value"; }));

        QCOMPARE(speaker.pending, Missing);
        QCOMPARE(announcer.waitingPhrases(), Overrange + Value);
        // One phrase from Link, two from Overrange and one from Value make four rounds. Finding
        // exactly one pending phrase in each shows that the next is handed over only after the
        // last has ended.
        for (int phrase = 0; phrase < 4; ++phrase) {
            QCOMPARE(speaker.pending.size(), 1);
            speaker.finishAll();
        }
        QCOMPARE(speaker.spoken, Missing + Overrange + Value);
        QCOMPARE(done, (QStringList{"link", "hi", "value"}));
        QVERIFY(!announcer.isBusy());
        QVERIFY(!speaker.isBusy());
    }

    void aPendingAlarmIsNotQueuedAgain_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("queuedTwice");
        QTest::newRow("overrange") << int(Kind::Overrange) << false;
        QTest::newRow("underrange") << int(Kind::Underrange) << false;
        QTest::newRow("link messages follow each change") << int(Kind::Link) << true;
    }
    void aPendingAlarmIsNotQueuedAgain()
    {
        QFETCH(int, kind);
        QFETCH(bool, queuedTwice);
        FakeSpeaker speaker;
        speaker.holdPhrases = true;
        Announcer announcer(&speaker);
        // "x" occurs once per announcement, so counting it among the waiting phrases counts the
        // queued announcements.
        const QStringList phrases{QStringLiteral("channel 1"), QStringLiteral("x")};

        // Pending while being spoken, and while waiting behind other speech.
        QVERIFY(announcer.announce(Kind(kind), phrases));
        QCOMPARE(announcer.announce(Kind(kind), phrases), queuedTwice);
        QVERIFY(announcer.announce(Kind::Value, Value));
        // The first "channel 1" is already at the speaker, so an alarm leaves one "x" waiting. A
        // Link message taken twice leaves two.
        QCOMPARE(announcer.waitingPhrases().count(QStringLiteral("x")), queuedTwice ? 2 : 1);

        while (speaker.isBusy())
            speaker.finishAll();
        QVERIFY(!announcer.isPending(Kind(kind)));
        QVERIFY(announcer.announce(Kind(kind), phrases));  // spoken: it may come again
    }

    void dropAlarmsKeepsTheOtherSpeech()
    {
        FakeSpeaker speaker;
        speaker.holdPhrases = true;
        Announcer announcer(&speaker);
        bool alarmDone = false;
        bool valueDone = false;
        announcer.announce(Kind::Overrange, Overrange, [&] { alarmDone = true; });
        announcer.announce(Kind::Link, Missing);
        announcer.announce(Kind::Underrange, Underrange, [&] { alarmDone = true; });
        announcer.announce(Kind::Value, Value, [&] { valueDone = true; });
        QCOMPARE(speaker.pending, QStringList{"channel 1"});

        // Dropping also removes "overrange", the unspoken rest of the announcement under way. Of
        // six phrases, only "channel 1", "missing interface" and "2.52" reach the speaker.
        announcer.dropAlarms();
        QCOMPARE(announcer.waitingPhrases(), Missing + Value);
        QVERIFY(announcer.isPending(Kind::Overrange));  // its phrase is still being spoken
        while (speaker.isBusy())
            speaker.finishAll();
        QCOMPARE(speaker.spoken, QStringList{"channel 1"} + Missing + Value);
        // Both alarms share this flag. A cut-off announcement does not call back, even though its
        // first phrase was finished.
        QVERIFY(!alarmDone);
        QVERIFY(valueDone);
        QVERIFY(!announcer.isBusy());
    }

    void aFailedPhraseEndsItsAnnouncementAndTheNextFollows()
    {
        FakeSpeaker speaker;
        speaker.holdPhrases = true;
        Announcer announcer(&speaker);
        bool alarmDone = false;
        announcer.announce(Kind::Overrange, Overrange, [&] { alarmDone = true; });
        announcer.announce(Kind::Link, Missing);

        // The failure of "channel 1" discards "overrange" with it and hands over the Link phrase
        // within the same call.
        speaker.failPending();
        QCOMPARE(speaker.pending, Missing);
        QCOMPARE(announcer.waitingPhrases(), QStringList());
        speaker.finishAll();
        QVERIFY(!alarmDone);
        QVERIFY(!announcer.isBusy());
        // The fake lists a phrase in spoken when it receives it, so the failed "channel 1" appears
        // here too.
        QCOMPARE(speaker.spoken, QStringList{"channel 1"} + Missing);
    }

    void aRefusingSpeakerLeavesNothingWaiting()
    {
        FakeSpeaker speaker;
        speaker.failing = true;
        Announcer announcer(&speaker);
        bool done = false;
        announcer.announce(Kind::Overrange, Overrange, [&] { done = true; });
        announcer.announce(Kind::Value, Value, [&] { done = true; });
        QVERIFY(!announcer.isBusy());
        QVERIFY(!done);
        // Two failures for three phrases: once "channel 1" is refused, "overrange" is not tried.
        QCOMPARE(speaker.failures, 2);

        // Speech back: the alarm is taken again.
        speaker.failing = false;
        QVERIFY(announcer.announce(Kind::Overrange, Overrange, [&] { done = true; }));
        // Without holdPhrases the fake finishes each phrase at once, so the callback has run by
        // the time announce() returns.
        QVERIFY(done);
    }

    void withoutASpeakerNothingIsSpoken()
    {
        Announcer announcer(nullptr);
        bool done = false;
        // A null speaker is allowed: the announcement ends unspoken, without its callback, and
        // leaves nothing busy.
        announcer.announce(Kind::Link, Missing, [&] { done = true; });
        QVERIFY(!done);
        QVERIFY(!announcer.isBusy());
    }
};

QTEST_GUILESS_MAIN(TestAlarmsAnnouncer)
#include "tst_alarms_announcer.moc"
