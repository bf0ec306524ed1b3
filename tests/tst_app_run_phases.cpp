// What the window shows as a run changes phase, where the phase alone does
// not decide it: the single shot keeps the lamps and clocks of before, STOP
// stays enabled and down until the tick that ends the run, REC without a link
// lights the red lamp until the window shows its phase again, and REC and the
// single shot ask before a run kept only in memory goes. Read through the
// driver, on a scripted counting board that offers the single shot.
#include "counting_board.h"
#include "form_fixture.h"
#include "run_keeper.h"

#include <QtTest>

#include <optional>

using Op = FakeSerialLine::Op;
using Part = WindowDriver::Part;

namespace {

struct PhaseFixture : FormFixture {
    // Another instance holding the run journal: a finished run is kept in
    // memory alone, and is not let go without a question.
    std::optional<lumetra::RunKeeper> journalHolder;

    explicit PhaseFixture(bool journalHeldElsewhere = false)
        : FormFixture(false)
    {
        if (journalHeldElsewhere) {
            journalFolder = folder.filePath(QStringLiteral("journal"));
            QDir().mkpath(journalFolder);
            journalHolder.emplace(journalFolder);
        }
        configureLine = [](FakeSerialLine& l) { PlayCountingBoard(l, lumetra::SingleShotBoardReply); };
        make();
        ui().chooseCom(1);
        ui().tick();  // " OK ", and the single shot offered
    }
    // REC, ten capture steps and the tick that ends the run.
    void finishTenRecordRun()
    {
        ui().setRecordCount(10);
        ui().rec();
        for (int k = 0; k < 10; ++k)
            ui().captureStep();
        ui().tick();
    }
    bool lampsAre(bool monitoring, bool recording, bool finished) const
    {
        return ui().isShown(Part::MonitorLamp) == monitoring && ui().isShown(Part::RecordingLamp) == recording
               && ui().isShown(Part::FinishedLamp) == finished;
    }
};

}  // namespace

class AppRunPhasesTest : public QObject {
    Q_OBJECT

private slots:
    void theSingleShotKeepsTheLampsAndClocksOfBefore_data()
    {
        QTest::addColumn<bool>("afterARun");
        QTest::newRow("while monitoring") << false;
        QTest::newRow("over a finished run") << true;
    }
    void theSingleShotKeepsTheLampsAndClocksOfBefore()
    {
        QFETCH(bool, afterARun);
        PhaseFixture f;
        if (afterARun)
            f.finishTenRecordRun();
        const QString sinceRec = f.ui().text(Part::SinceRec);
        QVERIFY(f.ui().isShown(Part::SingleShot));

        f.ui().singleShot();
        QVERIFY(f.line->count(Op::ReceiveByte) >= 1000);  // the burst is in
        QVERIFY(f.lampsAre(!afterARun, false, afterARun));
        QCOMPARE(f.ui().isShown(Part::SinceRec), afterARun);
        QCOMPARE(f.ui().text(Part::SinceRec), sinceRec);
        QVERIFY(!f.ui().isShown(Part::Progress));
        // The buttons are those of a finished run, and the tick runs again.
        QVERIFY(f.ui().isEnabled(Part::Save) && !f.ui().isEnabled(Part::Stop));
        QVERIFY(f.ui().isEnabled(Part::Rec) && f.ui().isEnabled(Part::Monitor) && f.ui().isEnabled(Part::SingleShot));
        QVERIFY(f.ui().isTicking());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        f.ui().tick();
        QVERIFY(f.lampsAre(!afterARun, false, afterARun));
    }

    // STOP ends the run at once: green lamp, REC up, SAVE enabled, no
    // progress bar. STOP itself stays down and enabled until the tick that
    // ends the run on screen, which gives the up-downs back as well.
    void stopHoldsStopUntilTheTickThatEndsTheRun()
    {
        PhaseFixture f;
        f.ui().rec();
        for (int k = 0; k < 5; ++k)
            f.ui().captureStep();
        f.ui().stop();
        QVERIFY(f.lampsAre(false, false, true));
        QVERIFY(!f.ui().isChecked(Part::Rec));
        QVERIFY(f.ui().isEnabled(Part::Save));
        QVERIFY(!f.ui().isShown(Part::Progress));
        QVERIFY(f.ui().isShown(Part::SinceRec));
        QVERIFY(f.ui().isChecked(Part::Stop) && f.ui().isEnabled(Part::Stop));
        QVERIFY(!f.ui().isEnabled(Part::SecondsUpDown));
        QVERIFY(!f.ui().isEnabled(Part::MarkerButton));

        f.ui().tick();
        QVERIFY(!f.ui().isChecked(Part::Stop) && !f.ui().isEnabled(Part::Stop));
        QVERIFY(f.ui().isEnabled(Part::SecondsUpDown) && f.ui().isEnabled(Part::RecordCountUpDown));
        QVERIFY(f.lampsAre(false, false, true));
        QVERIFY(f.ui().isEnabled(Part::Save));
    }

    // The red lamp of a REC that found no board is REC's answer, not a
    // phase: the ticks leave it, MONITOR shows the live display's lamp again.
    void recWithoutALinkLightsTheRedLampUntilMonitor()
    {
        PhaseFixture f;
        f.line->board = nullptr;
        f.ui().tick();  // " ? "
        f.ui().rec();
        QVERIFY(f.lampsAre(false, true, false));
        QVERIFY(!f.ui().isEnabled(Part::Stop) && !f.ui().isEnabled(Part::Save));
        QVERIFY(f.ui().isEnabled(Part::SecondsUpDown));
        f.ui().tick();
        QVERIFY(f.lampsAre(false, true, false));

        f.ui().monitor();
        QVERIFY(f.lampsAre(true, false, false));
        QVERIFY(f.ui().isChecked(Part::Monitor) && !f.ui().isChecked(Part::Rec));
        QVERIFY(f.ui().isTicking());
    }

    // A run kept only in memory: REC and the single shot ask first; kept,
    // nothing starts and the run stays on screen as it was.
    void recAndTheSingleShotAskBeforeARunGoes()
    {
        PhaseFixture f(true);
        f.finishTenRecordRun();
        QVERIFY(f.prompts->letGoTexts.isEmpty());

        f.prompts->letGoAnswers << lumetra::LetGoAnswer::Keep;
        f.ui().rec();
        QCOMPARE(f.prompts->letGoTexts.size(), 1);
        QVERIFY(f.lampsAre(false, false, true));
        QVERIFY(!f.ui().isChecked(Part::Rec) && !f.ui().isEnabled(Part::Stop));
        QVERIFY(f.ui().isEnabled(Part::Save));

        const int received = f.line->count(Op::ReceiveByte);
        f.prompts->letGoAnswers << lumetra::LetGoAnswer::Keep;
        f.ui().singleShot();
        QCOMPARE(f.prompts->letGoTexts.size(), 2);
        QCOMPARE(f.line->count(Op::ReceiveByte), received);  // no burst
        QVERIFY(f.ui().isEnabled(Part::Save) && f.ui().isTicking());

        f.prompts->letGoAnswers << lumetra::LetGoAnswer::Discard;
        f.ui().rec();
        QCOMPARE(f.prompts->letGoTexts.size(), 3);
        QVERIFY(f.lampsAre(false, true, false));
        QVERIFY(f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Stop) && !f.ui().isEnabled(Part::Save));
        QVERIFY(f.ui().isShown(Part::Progress) && f.ui().isShown(Part::SinceRec));
    }

    // Waiting for the trigger shows "Jetzt starten" and neither clocks nor
    // progress bar; when the run begins they come at once, before any tick.
    void theRunsClocksComeWithItsFirstRecord()
    {
        PhaseFixture f;
        lumetra::TriggerSetting t;
        t.on = true;
        t.level = 2.0;
        f.ui().setTrigger(t);
        f.ui().rec();
        QVERIFY(f.ui().isShown(Part::StartNow));
        QVERIFY(f.lampsAre(false, true, false));
        QVERIFY(!f.ui().isShown(Part::SinceRec) && !f.ui().isShown(Part::Progress));
        QVERIFY(f.ui().isEnabled(Part::Stop) && !f.ui().isEnabled(Part::MarkerButton));

        f.ui().startNow();
        f.ui().captureStep();
        QVERIFY(!f.ui().isShown(Part::StartNow));
        QVERIFY(f.ui().isShown(Part::SinceRec) && f.ui().isShown(Part::Progress));
        QVERIFY(f.ui().isEnabled(Part::MarkerButton));
        QVERIFY(f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Stop));
    }
};

QTEST_MAIN(AppRunPhasesTest)
#include "tst_app_run_phases.moc"
