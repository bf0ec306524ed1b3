// What REC, STOP and the single shot answer, and the tick report's word on
// what the phase alone does not say, through the engine on the real line
// thread and a scripted counting board.
#include "counting_board.h"
#include "engine.h"
#include "event_waits.h"
#include "fake_serial_line.h"
#include "fake_speaker.h"
#include "run_keeper.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lumetra;
using Rec = Engine::RecOutcome;
using Stop = Engine::StopOutcome;
using Shot = Engine::ShotOutcome;
using LetGo = Engine::LetGo;

Q_DECLARE_METATYPE(lumetra::Engine::RecOutcome)

namespace {

// An engine on a counting board that answers `identify`, its port chosen and
// the link tested. Another instance holds the run journal, so a finished run
// lives in memory alone.
struct EngineOnALine {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    RunKeeper journalHolder{folder.path()};
    FakeSpeaker speaker;
    std::unique_ptr<Engine> engine;
    QList<TickReport> ticks;
    QStringList events;  // phases and the trigger, in the order they came
    int completed = 0;
    int shots = 0;

    explicit EngineOnALine(std::uint8_t identify = SingleShotBoardReply, bool answering = true)
    {
        QDir::setCurrent(folder.path());
        EngineSeams seams;
        seams.speaker = &speaker;
        seams.journalFolder = folder.path();
        seams.makeSerialLine = [identify, answering] {
            auto line = std::make_unique<FakeSerialLine>();
            if (answering)
                PlayCountingBoard(*line, identify);
            return line;
        };
        engine = std::make_unique<Engine>(std::move(seams));
        QObject::connect(engine.get(), &Engine::ticked, [this](const TickReport& r) { ticks << r; });
        QObject::connect(engine.get(), &Engine::phaseChanged,
                         [this](RunPhase p) { events << QStringLiteral("phase %1").arg(int(p)); });
        QObject::connect(engine.get(), &Engine::triggered, [this] { events << QStringLiteral("triggered"); });
        QObject::connect(engine.get(), &Engine::runComplete, [this] { ++completed; });
        QObject::connect(engine.get(), &Engine::singleShotDone, [this] { ++shots; });
        engine->start(QStringLiteral("REROR.cal"));
        engine->choosePort(QStringLiteral("COM1"));
        tick();
    }
    ~EngineOnALine()
    {
        engine.reset();
        QDir::setCurrent(previousFolder);
    }
    // One display tick, until its report came.
    const TickReport& tick()
    {
        const int before = int(ticks.size());
        engine->tick();
        if (!RunUntil([&] { return int(ticks.size()) > before; }, 5000))
            qFatal("no tick report");
        return ticks.last();
    }
    void setRun(int records)
    {
        engine->setMilliseconds(10);
        engine->setRecordCount(records);
    }
    qint64 now() const { return QDateTime::currentMSecsSinceEpoch(); }
    // A ten-record run, taken and ended on screen: a run only in memory.
    bool finishedRun()
    {
        setRun(10);
        if (engine->rec(now()) != Rec::Started || !RunUntil([this] { return completed > 0; }, 5000))
            return false;
        tick();
        return engine->phase() == RunPhase::Finished;
    }
};

}  // namespace

class EngineRunAnswersTest : public QObject {
    Q_OBJECT

private slots:
    // Each refusal changes nothing: no run, the phase as it was.
    void recSaysWhyNothingStarted_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<Rec>("outcome");
        QTest::newRow("a run records") << "recording" << Rec::Ignored;
        QTest::newRow("all interval parts 0") << "no interval" << Rec::NoInterval;
        QTest::newRow("no board answers") << "no board" << Rec::LinkMissing;
        QTest::newRow("the trigger no longer fits the run") << "trigger" << Rec::TriggerRefused;
    }
    void recSaysWhyNothingStarted()
    {
        QFETCH(QString, setting);
        QFETCH(Rec, outcome);
        EngineOnALine e(StandardBoardReply, setting != QStringLiteral("no board"));
        e.setRun(32000);
        if (setting == QStringLiteral("recording"))
            QCOMPARE(e.engine->rec(e.now()), Rec::Started);
        if (setting == QStringLiteral("no interval"))
            e.engine->setMilliseconds(0);
        if (setting == QStringLiteral("trigger")) {
            e.setRun(20);
            TriggerSetting t;
            t.on = true;
            t.level = 2.0;
            t.preTriggerRecords = 15;
            QCOMPARE(e.engine->setTrigger(t), std::nullopt);
            e.engine->setRecordCount(10);  // fewer records than it keeps before the trigger
        }
        const RunPhase before = e.engine->phase();
        const int runs = e.engine->state().CurrentRun.count();
        QCOMPARE(e.engine->rec(e.now(), std::nullopt, LetGo::AskFirst), outcome);
        QCOMPARE(e.engine->phase(), before);
        if (outcome != Rec::Ignored)
            QCOMPARE(e.engine->state().CurrentRun.count(), runs);
    }

    // A run only in memory: REC and the single shot ask first, and leave it
    // on screen until they are granted; without asking they let it go.
    void recAndTheSingleShotAskBeforeARunGoes()
    {
        EngineOnALine e;
        QVERIFY(e.finishedRun());
        QVERIFY(!e.engine->letGoQuestion().isEmpty());
        QCOMPARE(e.engine->rec(e.now(), std::nullopt, LetGo::AskFirst), Rec::LetGoFirst);
        QCOMPARE(e.engine->singleShot(e.now(), LetGo::AskFirst), Shot::LetGoFirst);
        QCOMPARE(e.engine->phase(), RunPhase::Finished);
        QCOMPARE(e.engine->state().CurrentRun.count(), 10);
        QVERIFY(!e.engine->captureTimerRunning());

        QCOMPARE(e.engine->singleShot(e.now()), Shot::Started);
        QVERIFY(RunUntil([&e] { return e.shots == 1; }, 10000));
        QCOMPARE(e.engine->state().CurrentRun.count(), SingleShotCount);
        // The burst is kept in memory too: REC asks about it in turn.
        QCOMPARE(e.engine->rec(e.now(), std::nullopt, LetGo::AskFirst), Rec::LetGoFirst);
        e.setRun(32000);
        QCOMPARE(e.engine->rec(e.now(), std::nullopt, LetGo::Granted), Rec::Started);
        QCOMPARE(e.engine->phase(), RunPhase::Recording);
    }

    // The question before a run only in memory goes says how it stands:
    // never saved, or saved to a file that no longer holds it.
    void theLetGoQuestionSaysWhetherTheRunWasEverSaved()
    {
        EngineOnALine e;
        QVERIFY(e.finishedRun());
        QVERIFY2(e.engine->letGoQuestion().contains(QStringLiteral("wurde nie gespeichert")),
                 qPrintable(e.engine->letGoQuestion()));

        const QString path = e.folder.filePath(QStringLiteral("messung.txt"));
        QVERIFY(e.engine->save(path).ok());
        QCOMPARE(e.engine->letGoQuestion(), QString());  // its file holds it

        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("\n") == 1);
        file.close();
        const QString question = e.engine->letGoQuestion();
        QVERIFY2(!question.contains(QStringLiteral("nie gespeichert")), qPrintable(question));
        QVERIFY2(question.contains(QDir::toNativeSeparators(path)), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("Datei seither geändert")), qPrintable(question));
        QVERIFY2(question.endsWith(QStringLiteral("Vorher speichern?")), qPrintable(question));

        QVERIFY(QFile::remove(path));
        QVERIFY2(e.engine->letGoQuestion().contains(QStringLiteral("nicht mehr vorhanden")),
                 qPrintable(e.engine->letGoQuestion()));
    }

    void theSingleShotIsRefusedWhileARunRecordsOrWithoutAPort()
    {
        EngineOnALine e;
        e.setRun(32000);
        QCOMPARE(e.engine->rec(e.now()), Rec::Started);
        QCOMPARE(e.engine->singleShot(e.now()), Shot::Refused);
        QCOMPARE(e.engine->phase(), RunPhase::Recording);
        e.engine->monitor();
        e.engine->closePort();
        QCOMPARE(e.engine->singleShot(e.now()), Shot::Refused);
        QCOMPARE(e.shots, 0);
    }

    void stopSaysWhatItEnded()
    {
        EngineOnALine e;
        QCOMPARE(e.engine->stop(), Stop::NotRecording);
        QCOMPARE(e.engine->phase(), RunPhase::Monitoring);

        // Waiting for a trigger: no run, back to the live display.
        TriggerSetting t;
        t.on = true;
        t.level = 2.0;
        QCOMPARE(e.engine->setTrigger(t), std::nullopt);
        e.setRun(32000);
        QCOMPARE(e.engine->rec(e.now()), Rec::WaitingForTrigger);
        QCOMPARE(e.engine->stop(), Stop::NoRun);
        QCOMPARE(e.engine->phase(), RunPhase::Monitoring);

        t.on = false;
        QCOMPARE(e.engine->setTrigger(t), std::nullopt);
        QCOMPARE(e.engine->rec(e.now()), Rec::Started);
        QVERIFY(RunUntil([&e] { return e.engine->state().CurrentRun.count() >= 3; }, 5000));
        QCOMPARE(e.engine->stop(), Stop::Stopped);
        QCOMPARE(e.engine->phase(), RunPhase::Finished);
        QCOMPARE(e.engine->stop(), Stop::NotRecording);
    }

    // The up-downs come back with the first tick that finds no run
    // recording: after a run's own end that is the tick after the one that
    // ends it on screen; after STOP, the tick that ends it.
    void theParametersComeBackWithTheTickAfterARun()
    {
        EngineOnALine e;
        QVERIFY(e.ticks.last().parametersFree);
        e.setRun(10);
        QCOMPARE(e.engine->rec(e.now()), Rec::Started);
        QVERIFY(RunUntil([&e] { return e.completed == 1; }, 5000));
        QCOMPARE(e.engine->phase(), RunPhase::Ending);
        const TickReport ending = e.tick();
        QVERIFY(ending.endOfRun);
        QVERIFY(!ending.parametersFree);
        QCOMPARE(e.engine->phase(), RunPhase::Finished);
        const TickReport after = e.tick();
        QVERIFY(after.parametersFree && !after.endOfRun);

        e.setRun(32000);
        QCOMPARE(e.engine->rec(e.now()), Rec::Started);
        QVERIFY(!e.tick().parametersFree);  // the run's own tick
        QCOMPARE(e.engine->stop(), Stop::Stopped);
        const TickReport stopped = e.tick();
        QVERIFY(stopped.endOfRun && stopped.parametersFree);
        for (const TickReport& r : std::as_const(e.ticks))
            QVERIFY(r.stopReleased);  // STOP is down one tick at most
    }

    // When the trigger comes the phase is Recording before the window hears
    // of the trigger, not only at the next tick.
    void theTriggerSetsThePhaseAtOnce()
    {
        EngineOnALine e;
        TriggerSetting t;
        t.on = true;
        t.level = 2.0;  // channel 1 of the counting board passes it every 256 samples
        QCOMPARE(e.engine->setTrigger(t), std::nullopt);
        e.setRun(32000);
        e.events.clear();
        QCOMPARE(e.engine->rec(e.now()), Rec::WaitingForTrigger);
        QVERIFY(RunUntil([&e] { return e.events.contains(QStringLiteral("triggered")); }, 10000));
        const QString recording = QStringLiteral("phase %1").arg(int(RunPhase::Recording));
        QCOMPARE(e.events, (QStringList{QStringLiteral("phase %1").arg(int(RunPhase::WaitingForTrigger)), recording,
                                        QStringLiteral("triggered")}));
        QCOMPARE(e.engine->phase(), RunPhase::Recording);
    }
};

QTEST_MAIN(EngineRunAnswersTest)
#include "tst_engine_run_answers.moc"
