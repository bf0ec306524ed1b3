// REC with a trigger, through the window on the simulated board: the window
// says what it waits for, then the run begins with the records taken before
// the trigger; STOP while waiting leaves no run. Channel 1 of the board counts
// its readings (mod 256), so each record says which reading it was.
#include "board_window.h"
#include "run_view_window.h"
#include "trigger_dialog.h"
#include "trigger_level.h"

#include <QComboBox>
#include <QTimer>
#include <QLineEdit>
#include <QSpinBox>

using namespace lumetra;

namespace {

// The level of converter code `code` at the built-in factor (no calibration
// file in the test's folder).
TriggerSetting RisingAboveCode(int code, int preTrigger)
{
    TriggerSetting t;
    t.on = true;
    t.channel = 1;
    t.condition = TriggerCondition::RisesAbove;
    t.level = ShownValue(code, 0.01965, Unit::Volt);
    t.preTriggerRecords = preTrigger;
    return t;
}

// A window on a board whose channel 1 stays at code 40, far below the
// trigger: REC waits until the test does something.
bool MakeWaitingWindow(BoardWindow& w, int records, int preTrigger)
{
    if (!w.board.start({QStringLiteral("--ch1"), QStringLiteral("const:40")}))
        return false;
    w.journalFolder = w.folder.path();
    w.make();
    if (!w.chooseComAndWaitForLink(1))
        return false;
    w.setIntervalMs(10);
    w.setRecordCount(records);
    w.ui().setTrigger(RisingAboveCode(200, preTrigger));
    return true;
}

}  // namespace

class AppTriggerTest : public QObject {
    Q_OBJECT

private slots:
    void recWaitsThenTheRunBeginsWithThePreTrigger()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.journalFolder = w.folder.path();
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1));
        w.setIntervalMs(10);
        w.setRecordCount(100);
        w.ui().setTrigger(RisingAboveCode(200, 20));
        const QString level = QStringLiteral("3") + w.form->engine().decimalSeparator() + QStringLiteral("93 V");
        QCOMPARE(w.ui().notice().text, QStringLiteral("Trigger an: CH1 steigt über %1. REC wartet darauf.").arg(level));

        w.rec();
        QVERIFY2(w.ui().notice().text.startsWith(QStringLiteral("Warte auf Trigger: CH1 steigt über %1 (jetzt ").arg(level)),
                 qPrintable(w.ui().notice().text));
        QVERIFY(w.ui().isShown(WindowDriver::Part::StartNow));
        QVERIFY(w.ui().isShown(WindowDriver::Part::RecordingLamp));
        QVERIFY(!w.ui().isShown(WindowDriver::Part::Progress));

        QVERIFY(w.waitFinished(20000));
        QVERIFY(!w.ui().isShown(WindowDriver::Part::StartNow));
        QCOMPARE(w.ui().runStatusCount(), 100);
        QVERIFY2(w.ui().notice().text.startsWith(QStringLiteral("Trigger an")), qPrintable(w.ui().notice().text));
        QCOMPARE(w.ui().recentRuns().size(), 1);

        // The view counts from the trigger record: the twenty before it lie
        // at negative times, and its title says where the trigger was.
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        RunViewWindow* view = w.form->runView();
        QVERIFY(view);
        QCOMPARE(view->run().triggerRecord, 21);
        QVERIFY2(view->windowTitle().contains(QStringLiteral("Trigger bei Datensatz 21")),
                 qPrintable(view->windowTitle()));
        // Channel 1 counts readings: the trigger record is the first above
        // 200, and the records on either side follow it reading by reading
        // (a period this machine let pass keeps the reading before, marked).
        const ViewedRun& run = view->run();
        QCOMPARE(run.count(), 100);
        const auto ch1 = [&run](int record) { return int(run.records[std::size_t(record - 1)].Ch1); };
        const auto whole = [&run](int record) { return bool(run.whole[std::size_t(record - 1)]); };
        QCOMPARE(ch1(21), 201);
        for (int i = 2; i <= 100; ++i) {
            if (whole(i) && whole(i - 1))
                QCOMPARE(ch1(i), (ch1(i - 1) + 1) % 256);
        }
        QVERIFY(ch1(1) >= 161 && ch1(1) <= 181);
        QCOMPARE(view->shownFrom() + 1.0, 1.0 - 0.2);  // fuzzy: record 1 at -0.2 s
        QVERIFY(view->shownTo() > 0.7);

        // The kept run, opened again, still knows its trigger.
        w.ui().monitor();
        w.ui().openRecentRun(0);
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        QVERIFY(w.form->runView());
        QCOMPARE(w.form->runView()->run().triggerRecord, 21);
    }

    // While REC waits, the notice's "jetzt" is the value channel 1's readout
    // shows at that moment, tick after tick, on a signal that changes with
    // every sample (the board counts its readings).
    void theNoticeSaysWhatTheReadoutShows()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1));
        w.setIntervalMs(50);
        w.setRecordCount(100);
        w.ui().setTrigger(RisingAboveCode(254, 0));  // far off at first: counting from the start
        // Looked at between the ticks too, as the user reads the window.
        QStringList seen;
        QStringList differ;
        QTimer look;
        connect(&look, &QTimer::timeout, &look, [&] {
            if (w.ui().description(WindowDriver::Part::RunStatus) != QStringLiteral("REC wartet auf den Trigger: noch keine Messung"))
                return;
            const QString notice = w.ui().notice().text;
            const QString now = notice.section(QStringLiteral("(jetzt "), 1).section(QLatin1Char(')'), 0, 0);
            if (seen.isEmpty() || seen.last() != now)
                seen << now;
            if (now != w.ui().readout(1))
                differ << now + QStringLiteral(" / ") + w.ui().readout(1);
        });
        look.start(15);
        w.rec();
        QVERIFY(w.waitTicks(6));
        look.stop();
        w.ui().stop();
        QVERIFY(w.waitTicks(2));  // the line's polls answer: no exchange is under way as the window goes
        QVERIFY2(seen.size() >= 4, qPrintable(seen.join(QLatin1Char('|'))));  // the value moved
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('|'))));
    }

    void stopWhileWaitingLeavesNoRun()
    {
        BoardWindow w;
        QVERIFY(MakeWaitingWindow(w, 100, 20));
        w.rec();
        QVERIFY(w.waitTicks(2));
        QCOMPARE(w.ui().description(WindowDriver::Part::RunStatus), QStringLiteral("REC wartet auf den Trigger: noch keine Messung"));
        QVERIFY(w.ui().isEnabled(WindowDriver::Part::Stop));
        w.ui().stop();
        QCOMPARE(w.ui().description(WindowDriver::Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QVERIFY(!w.ui().isEnabled(WindowDriver::Part::Stop));
        QCOMPARE(w.ui().notice().text, QStringLiteral("STOP vor dem Trigger: keine Messung."));
        QVERIFY(w.ui().isShown(WindowDriver::Part::MonitorLamp));
        QVERIFY(!w.ui().isShown(WindowDriver::Part::RecordingLamp));
        QVERIFY(!w.ui().isShown(WindowDriver::Part::StartNow));
        QVERIFY(!w.ui().isEnabled(WindowDriver::Part::Save));
        QCOMPARE(w.ui().recentRuns(), QStringList{QStringLiteral("(keine)")});
        QVERIFY(w.waitTicks(2));
        QCOMPARE(w.ui().description(WindowDriver::Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QVERIFY(!w.ui().isEnabled(WindowDriver::Part::Stop) && !w.ui().isChecked(WindowDriver::Part::Rec));
    }

    void startNowBeginsAtOnce()
    {
        BoardWindow w;
        QVERIFY(MakeWaitingWindow(w, 50, 5));
        w.rec();
        QVERIFY(w.waitTicks(1));
        w.ui().startNow();
        QVERIFY(w.waitFinished(20000));
        QCOMPARE(w.ui().runStatusCount(), 50);
        QVERIFY(w.ui().isViewRunEnabled());
        w.ui().viewRun();
        QVERIFY(w.form->runView());
        QCOMPARE(w.form->runView()->run().triggerRecord, 6);
    }

    // The dialog: every field labelled, numbers with the window's separator,
    // what it reads back is what was typed.
    void theDialogReadsWhatWasTyped()
    {
        TriggerContext context;
        context.recordCount = 300;
        context.calFactor = 0.01965;
        context.unitMenu = Unit::Celsius100;
        context.decimalSeparator = QLatin1Char(',');
        TriggerDialog dialog(TriggerSetting{}, context);
        auto* mode = dialog.findChildren<QComboBox*>().value(0);
        QVERIFY(mode);
        mode->setCurrentIndex(1);
        dialog.findChildren<QComboBox*>().value(1)->setCurrentIndex(2);  // CH3: volts
        dialog.findChildren<QComboBox*>().value(2)->setCurrentIndex(1);  // falls below
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        QLineEdit* level = nullptr;
        QLineEdit* delay = nullptr;
        for (QLineEdit* e : edits) {
            if (e->accessibleName().startsWith(QStringLiteral("Schwelle")))
                level = e;
            else if (!e->parent()->inherits("QSpinBox") && !e->parent()->inherits("QComboBox"))
                delay = e;
        }
        QVERIFY(level && delay);
        QCOMPARE(level->accessibleName(), QStringLiteral("Schwelle in V"));
        level->setText(QStringLiteral("1,5"));
        delay->setText(QStringLiteral("0,25"));
        const QList<QSpinBox*> spins = dialog.findChildren<QSpinBox*>();
        QCOMPARE(spins.size(), 2);
        QCOMPARE(spins[1]->maximum(), 299);
        spins[0]->setValue(4);
        spins[1]->setValue(30);

        const std::optional<TriggerSetting> s = dialog.setting();
        QVERIFY(s);
        QVERIFY(s->on);
        QCOMPARE(s->channel, 3);
        QCOMPARE(s->condition, TriggerCondition::FallsBelow);
        QCOMPARE(s->level, 1.5);
        QCOMPARE(s->delaySeconds, 0.25);
        QCOMPARE(s->hysteresisSteps, 4);
        QCOMPARE(s->preTriggerRecords, 30);

        level->setText(QStringLiteral("zwei"));
        QString why;
        QVERIFY(!dialog.setting(&why));
        QCOMPARE(why, QStringLiteral("Die Schwelle „zwei“ ist keine Zahl."));
    }

    // A setting the engine refuses is reported, and the dialog comes back with it.
    void aRefusedSettingIsSaidAndAskedAgain()
    {
        BoardWindow w;
        QVERIFY(w.board.start({QStringLiteral("--ch1"), QStringLiteral("const:40")}));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1));
        TriggerSetting never = RisingAboveCode(200, 5);
        never.level = 99.0;  // above full scale
        w.prompts->triggerAnswers << never;
        w.ui().askTrigger();
        QCOMPARE(w.prompts->errors.size(), 1);
        QVERIFY2(w.prompts->errors.first().contains(QStringLiteral("nie")), qPrintable(w.prompts->errors.first()));
        QCOMPARE(w.prompts->triggerShown.size(), 2);
        QCOMPARE(w.prompts->triggerShown[1].level, 99.0);
        QVERIFY(!w.form->engine().trigger().on);
    }
};

QTEST_MAIN(AppTriggerTest)
#include "tst_app_trigger.moc"
