// What the recorder says on standard error, without a run: which progress
// line is due as records come in, the closing line, and the port, board and
// trigger reasons worded for the terminal from the engine's values.
#include "record_progress.h"
#include "record_reasons.h"

#include <QtTest>

#include <cerrno>

using namespace lumetra;

namespace {

// Feeds record counts as they come in, one after the other, and gives the
// lines that fall due, as "tenth:count".
QStringList LinesFor(const QList<int>& arrivals, int count)
{
    QStringList lines;
    // The last tenth announced, from 0 for none up to 10. It is handed back to TenthDue with each
    // arrival, and this is how a line is kept from coming twice.
    int shown = 0;
    for (int taken : arrivals) {
        // With 300 records a tenth is 30. The arrivals 29, 61, 62 give nothing at 29, tenth 2 at
        // 61, and nothing at 62, because tenth 2 has been shown by then. Tenth 1 is passed over
        // and not made up for later.
        if (const std::optional<int> tenth = TenthDue(shown, taken, count)) {
            shown = *tenth;
            // The count written is the one that arrived, 61 in the example, not the round 60 at
            // which the tenth was reached.
            lines << QStringLiteral("%1:%2").arg(*tenth * 10).arg(taken);
        }
    }
    return lines;
}

// Both ends are included: 292 to 300 gives nine counts. If from is greater than to, the list is
// empty.
QList<int> OneByOne(int from, int to)
{
    QList<int> counts;
    for (int i = from; i <= to; ++i)
        counts << i;
    return counts;
}

// A failure to open one fixed port, for the given errno value. The tests alter single fields of
// the result afterwards, such as the holder or the failing device, so what they compare differs
// only in those.
PortReason OpenFailedReason(int error, const QString& systemText = QString())
{
    PortReason reason;
    reason.code = PortReason::Code::OpenFailed;
    reason.comName = QStringLiteral("COM1");
    // The device path is held twice, here in the failure and below in the reason itself.
    // aPermissionNamesTheDevicesGroup changes only this one.
    reason.failure = OpenFailure{QStringLiteral("/dev/ttyUSB7"), error, systemText};
    reason.device = QStringLiteral("/dev/ttyUSB7");
    return reason;
}

}  // namespace

class RecordTextsTest : public QObject {
    Q_OBJECT

private slots:
    // One line per tenth reached, counting up, the count each line names is
    // the one taken then, never more than ten lines.
    void progressLinesAsRecordsComeIn_data()
    {
        QTest::addColumn<QList<int>>("arrivals");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("300, one by one") << OneByOne(1, 300) << 300
                                         << QStringList{"10:30", "20:60", "30:90", "40:120", "50:150", "60:180",
                                                        "70:210", "80:240", "90:270", "100:300"};
        QTest::newRow("10 records: one line each") << OneByOne(1, 10) << 10
                                                   << QStringList{"10:1", "20:2", "30:3", "40:4", "50:5", "60:6",
                                                                  "70:7", "80:8", "90:9", "100:10"};
        // With a single record the first arrival is also the last, so the only line is the one for
        // 100 %.
        QTest::newRow("1 record") << QList<int>{1} << 1 << QStringList{"100:1"};
        // 61 of 300 is a little over 20 %, so the 10 % line is left out for good and only the 20 %
        // line appears, with the true count.
        QTest::newRow("a burst over two tenths: one line with the true count")
            << QList<int>{29, 61, 62, 90} << 300 << QStringList{"20:61", "30:90"};
        // 291 of 300 is 97 %, which counts as nine tenths. The arrivals 292 to 299 stay within
        // that tenth and say nothing; 300 completes the run.
        QTest::newRow("a trigger's 291 pre-trigger records at once, then the rest")
            << (QList<int>{291} + OneByOne(292, 300)) << 300 << QStringList{"90:291", "100:300"};
        QTest::newRow("the same count twice says nothing twice") << QList<int>{30, 30, 31} << 300
                                                                 << QStringList{"10:30"};
        // Tenths are cut down, not rounded: 3199 is one short of the first, and 31999 still reads
        // 90 %, so 100 % appears only when the last record is in. The jump from 6400 to 31999
        // gives one line, not seven.
        QTest::newRow("32000: a tenth is 3200") << QList<int>{3199, 3200, 6399, 6400, 31999, 32000} << 32000
                                                << QStringList{"10:3200", "20:6400", "90:31999", "100:32000"};
        // 29 is one record short of the first tenth of 300, so a run stopped there has printed no
        // progress line.
        QTest::newRow("stopped before a tenth") << OneByOne(1, 29) << 300 << QStringList{};
        // A count of 0 has no tenths, and asking for one must neither give a line nor divide by
        // zero.
        QTest::newRow("no count") << QList<int>{1, 2} << 0 << QStringList{};
    }

    void progressLinesAsRecordsComeIn()
    {
        QFETCH(QList<int>, arrivals);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        QCOMPARE(LinesFor(arrivals, count), lines);
    }

    // The percentage comes from the first argument, tenth 2, and not from the counts, which would
    // give 20.3 %. The marked records were not set and read 0.
    void aTenthLineAsPrinted()
    {
        RecordProgress p;
        p.taken = 61;
        p.count = 300;
        p.elapsedS = 1;
        p.remainingS = 2;
        QCOMPARE(ProgressTenthLine(2, p), QStringLiteral("20 %: 61 of 300 records, 00:00:01 elapsed, 00:00:02 left, 0 marked"));
    }

    // The closing line names every file written and the kept run; without a
    // data file it says where the run is kept and how to save it later.
    void theClosingLine_data()
    {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("outputAsked");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("keeper");  // "failed", "in part" or ""
        QTest::addColumn<QString>("after");  // what follows the summary
        // Rows that use this path have a kept run; rows with an empty string have none, and the
        // "keeper" column then tells whether filing failed or no journal was kept at all.
        const QString kept = QStringLiteral("/d/Lumetra/runs/20270104-101010-000.journal");
        QTest::newRow("data file and CSV") << QStringList{"/w/run.txt", "/w/run.csv"} << true << kept << ""
                                           << QStringLiteral(" Written: /w/run.txt, /w/run.csv. Kept run: %1.").arg(kept);
        QTest::newRow("no data file asked for")
            << QStringList{} << false << kept << ""
            << QStringLiteral(" No data file was asked for: the run is kept in %1. To save it later, open it in "
                              "Lumetra's window from the list of recent runs (\"Letzte Messungen\") and save it there.")
                   .arg(kept);
        // A CSV does not count as a data file: it is listed as written, and the advice on saving
        // the run later still follows.
        QTest::newRow("a CSV only") << QStringList{"/w/run.csv"} << false << kept << ""
                                    << QStringLiteral(" Written: /w/run.csv. No data file was asked for: the run is "
                                                      "kept in %1. To save it later, open it in Lumetra's window from "
                                                      "the list of recent runs (\"Letzte Messungen\") and save it there.")
                                           .arg(kept);
        QTest::newRow("no journal") << QStringList{"/w/run.txt"} << true << QString() << ""
                                    << QStringLiteral(" Written: /w/run.txt. The run is kept only in the files written.");
        // The kept path is empty here as in the row before. Only the failure flag turns "kept only
        // in the files written" into a pointer to the message printed earlier.
        QTest::newRow("the keeper failed") << QStringList{"/w/run.txt"} << true << QString() << "failed"
                                           << QStringLiteral(" Written: /w/run.txt. The run could not be filed among "
                                                             "the kept runs: see above.");
        // A journal that broke off is still named, with the warning that it does not hold the
        // whole run.
        QTest::newRow("the journal failed during the run")
            << QStringList{"/w/run.txt"} << true << kept << "in part"
            << QStringLiteral(" Written: /w/run.txt. Kept run, up to where its journal failed: %1.").arg(kept);
        // The worst case: neither a file nor a journal. The line has to say plainly that the
        // records are gone, instead of offering a way to save them.
        QTest::newRow("no journal, no file")
            << QStringList{} << true << QString() << ""
            << QStringLiteral(" The run is kept nowhere: no file was written and no run journal is kept.");
    }

    void theClosingLine()
    {
        QFETCH(QStringList, written);
        QFETCH(bool, outputAsked);
        QFETCH(QString, kept);
        QFETCH(QString, keeper);
        QFETCH(QString, after);
        RecordProgress p;
        p.taken = 300;
        p.count = 300;
        p.elapsedS = 3;
        RunWhereabouts where;
        where.written = written;
        where.outputAsked = outputAsked;
        where.keptRun = kept;
        where.keepingFailed = keeper == QLatin1String("failed");
        where.keptInPart = keeper == QLatin1String("in part");
        // The summary is the same for each row, so only the ending varies; each expected ending
        // brings its own leading blank. Processor time is given to two decimals, 0.5 as 0.50.
        QCOMPARE(ClosingLine(p, false, 0.5, where),
                 QStringLiteral("300 of 300 records in 00:00:03, 0 marked, processor time 0.50 s.") + after);
        // "Stopped:" follows from the flag alone: it appears even though all 300 records were
        // taken.
        QVERIFY(ClosingLine(p, true, 0.5, where).startsWith(QStringLiteral("Stopped: 300 of 300 records")));
    }

    // The port's reason in the terminal's words: why, what to do, and that
    // the recorder exits; never the window's sentence, menus or buttons.
    void portReasons_data()
    {
        // The errno value picks the sentence. The system's own text is given only in the last row,
        // where the error has no wording of its own.
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QString>("said");
        QTest::newRow("not there") << ENOENT << QString()
                                   << "Cannot open COM1 (/dev/ttyUSB7): there is no such device. Connect the board "
                                      "and start the recorder again. The recorder exits.";
        // ENXIO has to read exactly like ENOENT: for the user both mean that no device is there,
        // and the remedy is the same.
        QTest::newRow("no such device address") << ENXIO << QString()
                                                << "Cannot open COM1 (/dev/ttyUSB7): there is no such device. Connect "
                                                   "the board and start the recorder again. The recorder exits.";
        QTest::newRow("in use, holder unknown") << EBUSY << QString()
                                                << "Cannot open COM1 (/dev/ttyUSB7): another program is using it. "
                                                   "Start the recorder again once that program has let go of it. "
                                                   "The recorder exits.";
        // Without a device at that path no group can be read from it, so the advice stays general.
        // The row with a group to name is aPermissionNamesTheDevicesGroup, which uses a real file.
        QTest::newRow("no permission, device gone meanwhile")
            << EACCES << QString()
            << "Cannot open COM1 (/dev/ttyUSB7): no permission. Join the group that owns the device, log out and in "
               "again, then start the recorder again. The recorder exits.";
        QTest::newRow("the system's reason") << EIO << "Input/output error"
                                             << "Cannot open COM1 (/dev/ttyUSB7): Input/output error. The recorder exits.";
    }

    void portReasons()
    {
        QFETCH(int, error);
        QFETCH(QString, systemText);
        QFETCH(QString, said);
        QCOMPARE(PortExitReason(OpenFailedReason(error, systemText)), said);
        // When the port could not even be opened, asking why no board answers has to give the same
        // sentence: the failure to open comes before any advice about cables and power.
        QCOMPARE(NoBoardExitReason(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB7"),
                                   OpenFailedReason(error, systemText)),
                 said);
    }

    // Starts from the EBUSY reason without a holder and adds one, so the rest of the sentence has
    // to stay as in portReasons.
    void aHolderIsNamedWithItsProcess()
    {
        PortReason reason = OpenFailedReason(EBUSY);
        reason.holder = LockOwner{QStringLiteral("minicom"), 4242};
        QVERIFY2(PortExitReason(reason).contains(
                     QStringLiteral(": another program is using it: minicom (process 4242). Start the recorder")),
                 qPrintable(PortExitReason(reason)));
        // With no program name but a known process number, the number follows directly in
        // brackets, without the colon that introduces a name.
        reason.holder.program.clear();
        QVERIFY(PortExitReason(reason).contains(QStringLiteral("another program is using it (process 4242).")));
    }

    void aPermissionNamesTheDevicesGroup()
    {
        // A file of ours stands in for the device: its group is read from it.
        QTemporaryFile device;
        // open() creates the file and gives it its name; before that, fileName() would not lead to
        // a file with a group.
        QVERIFY(device.open());
        PortReason reason = OpenFailedReason(EACCES);
        // The group has to be looked up from the device in the failure; the reason's own device
        // still says /dev/ttyUSB7.
        reason.failure.device = device.fileName();
        const QString group = QFileInfo(device.fileName()).group();
        // A group number without an entry in the system's group list has no name, and then there
        // is nothing to compare with.
        if (group.isEmpty())
            QSKIP("the file's group has no name here");
        // One arg() call fills both places marked %1, the group's name and the command to join it.
        QVERIFY2(PortExitReason(reason).contains(
                     QStringLiteral("no permission. The device belongs to the group '%1': join it (sudo adduser $USER %1), "
                                    "log out and in again, then start the recorder again. The recorder exits.")
                         .arg(group)),
                 qPrintable(PortExitReason(reason)));
    }

    void noBoard_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("device");
        // Carried as a number, with -1 standing for no delay, because 0 would be a delay that was
        // measured.
        QTest::addColumn<int>("delayMs");  // -1: no delay known
        QTest::addColumn<QString>("said");
        QTest::newRow("silent, by COM name") << "COM3" << "/dev/ttyUSB0" << -1
                                             << "No board answers on COM3 (/dev/ttyUSB0): check that the board is "
                                                "connected and switched on, that this is its port, and the cable. "
                                                "The recorder exits.";
        // When port and device are the same text, it is named once; the brackets appear only if
        // the two differ, as in the row above.
        QTest::newRow("silent, by device") << "/dev/ttyS0" << "/dev/ttyS0" << -1
                                           << "No board answers on /dev/ttyS0: check that the board is connected and "
                                              "switched on, that this is its port, and the cable. The recorder exits.";
        // The board does answer here, only too late, so the advice is about the adapter's latency
        // timer and not about cable and power.
        QTest::newRow("an adapter holding replies back")
            << "/dev/ttyUSB0" << "/dev/ttyUSB0" << 17
            << "No board answers in time on /dev/ttyUSB0: its adapter holds the replies back for about 17 ms. Set the "
               "adapter's latency timer to 1 ms and start the recorder again. The recorder exits.";
    }

    void noBoard()
    {
        QFETCH(QString, port);
        QFETCH(QString, device);
        QFETCH(int, delayMs);
        QFETCH(QString, said);
        PortReason reason;
        reason.comName = port;
        reason.device = device;
        // Only a known delay changes the code. Otherwise the reason keeps its default, which is no
        // failure to open, and the sentence about a silent board is expected.
        if (delayMs >= 0) {
            reason.code = PortReason::Code::RepliesDelayed;
            reason.replyDelayMs = delayMs;
        }
        QCOMPARE(NoBoardExitReason(port, device, reason), said);
        // Nothing failed on opening, so PortExitReason has nothing to say and gives an empty
        // string. A caller can tell from this that the sentence has to come from
        // NoBoardExitReason.
        QCOMPARE(PortExitReason(reason), QString());  // no failure to open
    }

    void aRunThatCannotBeFiled()
    {
        // The last field is setAside. True means the journal was put under a name of its own,
        // where the window finds it; the second half of the test sets it to false.
        RunKeeper::FilingFailure failure{QStringLiteral("/d/Lumetra/runs"), QStringLiteral("/d/Lumetra/run-1.journal"), true};
        QCOMPARE(FilingFailedReason(failure, QStringLiteral("/d/Lumetra")),
                 QStringLiteral("The run cannot be filed in /d/Lumetra/runs: it stays as /d/Lumetra/run-1.journal, where "
                                "the window still lists it. Make sure that /d/Lumetra may be written (no file named runs "
                                "in the way) and has room."));
        // Now the journal stays where it was written. It stands in the way of the next one, so the
        // message has to add that new runs are kept only in memory until it is filed.
        failure.setAside = false;
        failure.journal = QStringLiteral("/d/Lumetra/own-1.journal");
        QVERIFY(FilingFailedReason(failure, QStringLiteral("/d/Lumetra"))
                    .contains(QStringLiteral(": it stays in /d/Lumetra/own-1.journal, and until it is filed new runs there "
                                             "are kept only in memory. ")));
    }

    // The message has to name the journal and the system's reason, and also say that the run
    // continues: losing the journal does not end the recording, and what was written so far is not
    // removed.
    void theJournalFailedDuringTheRun()
    {
        QCOMPARE(JournalFailedDuringRun({QStringLiteral("/d/Lumetra/own-1.journal"), QStringLiteral("No space left on device")}),
                 QStringLiteral("The run journal /d/Lumetra/own-1.journal cannot be written (No space left on device). The "
                                "run goes on in memory and is written to the files named when it ends; what the journal "
                                "holds so far stays there."));
    }

    // The enum values travel through the columns as int and are cast back in noJournal.
    // SlotTrouble matters only with Slot::Failed; the other rows pass None.
    void noJournal_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("trouble");
        QTest::addColumn<QString>("said");
        QTest::newRow("the folder") << int(RunKeeper::Slot::Failed) << int(RunKeeper::SlotTrouble::Folder)
                                    << "No run journal is kept: the folder /d/Lumetra cannot be made. The run is kept "
                                       "only in the files it writes.";
        QTest::newRow("the lock file") << int(RunKeeper::Slot::Failed) << int(RunKeeper::SlotTrouble::LockFile)
                                       << "No run journal is kept: no lock file can be made in /d/Lumetra. The run is "
                                          "kept only in the files it writes.";
        // Busy is not a failure of the folder or the lock file, so it gets a sentence of its own.
        // The 16 in the text is a fixed expectation: a different number of journal slots would
        // have to be changed here too.
        QTest::newRow("every slot taken") << int(RunKeeper::Slot::Busy) << int(RunKeeper::SlotTrouble::None)
                                          << "No run journal is kept: 16 other recordings hold every journal slot in "
                                             "/d/Lumetra. The run is kept only in the files it writes.";
        // With a slot of our own there is nothing to report, and the text is empty.
        QTest::newRow("ours") << int(RunKeeper::Slot::Ours) << int(RunKeeper::SlotTrouble::None) << "";
    }

    void noJournal()
    {
        QFETCH(int, slot);
        QFETCH(int, trouble);
        QFETCH(QString, said);
        QCOMPARE(NoJournalReason(RunKeeper::Slot(slot), RunKeeper::SlotTrouble(trouble), QStringLiteral("/d/Lumetra")), said);
    }

    // The same ENOENT that ends the recorder at the start only marks records once a run is under
    // way, so the wording must not say that the recorder exits.
    void portTroubleDuringTheRun()
    {
        QCOMPARE(PortTroubleDuringRun(OpenFailedReason(ENOENT)),
                 QStringLiteral("COM1 (/dev/ttyUSB7): the device is gone. The run goes on; its records are marked "
                                "until the board answers again."));
        // A reason left at its defaults is no trouble, and nothing is printed.
        QCOMPARE(PortTroubleDuringRun(PortReason{}), QString());
    }

    // The trigger wait, from the setting and the latest sample: the level and
    // the reading in the channel's unit, with a decimal point.
    void theTriggerWait_data()
    {
        // The rows share one sample, set up in theTriggerWait, so each expected reading follows
        // from that sample's step count for the row's channel.
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("rises");
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("said");
        // 92 steps at 0.01965 V are 1.8078 V, shown as 1.81 V.
        QTest::newRow("CH1 in volts") << 1 << true << 2.5 << int(Unit::Volt) << "waiting for CH1 > 2.50 V, now 1.81 V";
        // 7 steps are 0.13755 V, shown as 0.14 V. The reading is still above the level of 0.10 V,
        // so the trigger is waiting for it to fall.
        QTest::newRow("CH4 falls below") << 4 << false << 0.1 << int(Unit::Volt)
                                         << "waiting for CH4 < 0.10 V, now 0.14 V";
        // 200 steps are 3.93 V; at 20 °C per volt that makes 78.6 °C. Temperatures are shown with
        // one decimal, volts with two. The reading lies above the level, yet the line still says
        // that it waits.
        QTest::newRow("CH2 on the 100 °C scale") << 2 << true << 25.0 << int(Unit::Celsius100)
                                                 << QString::fromUtf8("waiting for CH2 > 25.0°C, now 78.6°C");
        // The unit chosen does not apply to CH3: 128 steps are 2.5152 V and are shown as 2.52 V
        // although a temperature scale is set.
        QTest::newRow("CH3 stays in volts on a temperature scale")
            << 3 << true << 1.0 << int(Unit::Celsius50) << "waiting for CH3 > 1.00 V, now 2.52 V";
    }

    void theTriggerWait()
    {
        QFETCH(int, channel);
        QFETCH(bool, rises);
        QFETCH(double, level);
        QFETCH(int, unit);
        QFETCH(QString, said);
        TriggerSetting trigger;
        trigger.on = true;
        trigger.channel = channel;
        trigger.condition = rises ? TriggerCondition::RisesAbove : TriggerCondition::FallsBelow;
        trigger.level = level;
        SampleRecord latest;
        latest.Ch1 = 92;   // 1.81 V at 0.01965 V per step
        latest.Ch2 = 200;
        latest.Ch3 = 128;
        latest.Ch4 = 7;
        QCOMPARE(TriggerWaitLine(trigger, Unit(unit), 0.01965, latest), said);
    }

    // A setting the engine's rules refuse, worded for the command line.
    void aTriggerRefused_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("rises");
        QTest::addColumn<double>("level");
        QTest::addColumn<int>("hysteresis");
        QTest::addColumn<int>("preTrigger");
        QTest::addColumn<double>("delay");
        QTest::addColumn<QString>("said");
        // The highest reading is 255 steps at 0.01965 V, or 5.01 V, so a level of 6 V cannot be
        // exceeded.
        QTest::newRow("above the range") << 1 << true << 6.0 << 2 << 0 << 0.0
                                         << "The trigger would never fire: CH1 reads at most 5.01 V.";
        QTest::newRow("below the range") << 2 << false << -1.0 << 2 << 0 << 0.0
                                         << "The trigger would never fire: CH2 reads at least 0.00 V.";
        // A rising trigger needs a reading below the level first. Readings do not go under 0 V, so
        // -0.50 V is exceeded from the start and never crossed.
        QTest::newRow("never on the far side") << 1 << true << -0.5 << 0 << 0 << 0.0
                                               << "The trigger would never fire: CH1 is never below -0.50 V.";
        // Two steps are about 0.04 V. To arm, CH3 would have to fall that far below 0.01 V, to
        // about -0.03 V, which it cannot read. A level of 0.01 V alone lies within the range; only
        // the hysteresis rules it out.
        QTest::newRow("the hysteresis reaches past the range")
            << 3 << true << 0.01 << 2 << 0 << 0.0
            << "The trigger would never fire: CH3 cannot fall the hysteresis of 2 steps below 0.01 V. Choose a higher "
               "level or a smaller --hysteresis.";
        // The limit depends on the run: the count is 100, so at most 99 records may come from
        // before the trigger, which leaves at least one for after it.
        QTest::newRow("a pre-trigger as long as the run") << 1 << true << 2.5 << 2 << 100 << 0.0
                                                          << "--pretrigger takes 0 to 99 records for this run (one "
                                                             "less than --count).";
        // The first value over the limit: 20 steps are still allowed. The delay in the next row is
        // tested the same way, one second past the hour.
        QTest::newRow("hysteresis 21") << 1 << true << 2.5 << 21 << 0 << 0.0 << "--hysteresis takes 0 to 20 steps, not 21.";
        QTest::newRow("a delay of more than an hour") << 1 << true << 2.5 << 2 << 0 << 3601.0
                                                      << "--trigger-delay takes 0 to 3600 seconds.";
    }

    // The engine judges the setting once and gives a fault as a value; the terminal and the window
    // each word it for themselves. The test checks the terminal's sentence in full and the
    // window's only against its own wording function.
    void aTriggerRefused()
    {
        QFETCH(int, channel);
        QFETCH(bool, rises);
        QFETCH(double, level);
        QFETCH(int, hysteresis);
        QFETCH(int, preTrigger);
        QFETCH(double, delay);
        QFETCH(QString, said);
        TriggerSetting setting;
        setting.on = true;
        setting.channel = channel;
        setting.condition = rises ? TriggerCondition::RisesAbove : TriggerCondition::FallsBelow;
        setting.level = level;
        setting.hysteresisSteps = hysteresis;
        setting.preTriggerRecords = preTrigger;
        setting.delaySeconds = delay;
        TriggerContext context;
        // The run's length and the calibration factor decide the rows above: 100 records set the
        // pre-trigger's limit of 99, and the factor sets the upper end of 5.01 V.
        context.recordCount = 100;
        context.calFactor = 0.01965;
        context.decimalSeparator = QLatin1Char(',');  // the window's; the terminal keeps its point
        const std::optional<TriggerFault> fault = TriggerSettingFault(setting, context);
        // Each row has to be refused; the fault is dereferenced below and must exist.
        QVERIFY(fault);
        QCOMPARE(TriggerRefusal(*fault), said);
        // The window words the same fault in its own terms.
        QCOMPARE(TriggerSettingProblem(setting, context).value_or(QString()), TriggerFaultText(*fault, QLatin1Char(',')));
    }

    // "kept" is how many records from before the trigger the run holds, "asked" how many were
    // wanted. They differ when the trigger fires before enough samples have come in.
    void theTrigger_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("said");
        QTest::newRow("no pre-trigger") << 0 << 0 << "Triggered: the run begins.";
        QTest::newRow("all of it") << 10 << 10 << "Triggered: the run begins with the 10 records from before the trigger.";
        QTest::newRow("some") << 4 << 10
                              << "Triggered after 4 of the 10 records asked for from before it: the run begins with "
                                 "these 4.";
        // Nothing was kept here, as in the first row, but 10 records were asked for. The sentence
        // has to say that they are missing, so the wording cannot depend on the kept number alone.
        QTest::newRow("none yet") << 0 << 10
                                  << "Triggered before any record from before it was taken: the run begins without "
                                     "them (10 asked for).";
    }

    void theTrigger()
    {
        QFETCH(int, kept);
        QFETCH(int, asked);
        QFETCH(QString, said);
        QCOMPARE(TriggeredLine(kept, asked), said);
    }
};

// Builds a main() with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(RecordTextsTest)
#include "tst_record_texts.moc"
