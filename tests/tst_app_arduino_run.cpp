// Runs of 2000 records at 10 ms on the board's firmware, run on the emulated
// ATmega328P: through the window, through the recorder without a window
// waiting for an Uno that restarts when its port is opened, and through
// "lumetra record" as the user starts it. No record may be marked: every
// reply comes whole and in time.
#include "avrboard_window.h"
#include "event_waits.h"
#include "number_format.h"
#include "record_exit.h"
#include "record_lines.h"
#include "record_reasons.h"
#include "recorder.h"
#include "recorder_process.h"
#include "run_check.h"

#include <QFile>
#include <QtTest>

using lumetra::RecordExit;

namespace {

constexpr int Records = 2000;
// Four different readings: a reply in the wrong place would show.
const QStringList Constants{"--a0", "const:1000", "--a1", "const:2500", "--a2", "const:20", "--a3", "const:5000"};
const std::array<int, 4> Codes{51, 127, 1, 255};

// How many of records 1..Records the data file holds as `Codes`, each in its
// place (the header line first, then record 0).
int RecordLinesWithTheCodes(const QString& path)
{
    const lumetra::Parsed<QStringList> lines = CrLfLines(path);
    if (!lines)
        return -1;
    int found = 0;
    for (int k = 1; k <= Records && k + 1 < lines.value().size(); ++k)
        found += lines.value()[k + 1] == ExpectedRecordLine(k, Codes, 0.01965, lumetra::SystemDecimalSeparator()) ? 1 : 0;
    return found;
}

}  // namespace

class ArduinoRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

private slots:
    void init()
    {
        if (!AvrBoard::available())
            QSKIP("LUMETRA_AVRBOARD or the firmware in LUMETRA_FIRMWARE_DIR is missing");
    }

    void throughTheWindow()
    {
        AvrBoardWindow w;
        QVERIFY(w.board.start(Constants));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1, 10000));
        w.setIntervalMs(10);
        w.setRecordCount(Records);
        const qsizetype before = w.board.commands().size();
        w.rec();
        QVERIFY(w.waitFinished(Records * 10 + 30000));
        QCOMPARE(w.ui().recordsWithoutReplyShown(), 0);
        QCOMPARE(RunCommands(w.board.commands(), before).size(), Records);
        const WindowDriver::SavedFile run = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("constants.txt")));
        QVERIFY2(run.ok(), qPrintable(run.why));
        QCOMPARE(run.count(), Records);
        for (int k = 1; k <= Records; ++k)
            QCOMPARE(run.counts(k), Codes);
    }

    // The recorder opens the port of an Uno, which restarts for 1.5 s: longer
    // than three silent polls, after which a port without such a board is
    // given up. It waits for the board, then records.
    void recorderWaitsForTheRestartingUno()
    {
        AvrBoard board(folder_.filePath(QStringLiteral("uno")), folder_.filePath(QStringLiteral("uno.log")));
        QVERIFY(board.start(Constants + QStringList{"--reset-ms", "1500"}));
        lumetra::RecordOptions options;
        options.port = board.link();
        options.interval.milliseconds = 10;
        options.count = Records;
        options.output = folder_.filePath(QStringLiteral("uno.txt"));
        options.quiet = true;
        lumetra::RecorderSeams seams;
        seams.makeSerialLine = [] {
            auto line = std::make_unique<TimedLine>();
            line->setUsbId(lumetra::UsbId{0x2341, 0x0043});
            return line;
        };
        seams.portName = board.link();
        QString said;
        seams.writeError = [&said](const QString& text) { said += text; };
        lumetra::Recorder recorder(options, seams);
        int exitCode = -1;
        connect(&recorder, &lumetra::Recorder::finished, this, [&exitCode](int code) { exitCode = code; });
        recorder.start();
        QVERIFY(RunUntil([&exitCode] { return exitCode >= 0; }, Records * 10 + 30000));
        QVERIFY2(exitCode == lumetra::ExitCode(RecordExit::Complete), qPrintable(said));
        QVERIFY2(said.contains(lumetra::BoardRestartingLine(board.link())), qPrintable(said));
        QCOMPARE(said.count(QStringLiteral("restarts as its port opens")), 1);
        QCOMPARE(recorder.engine()->state().CurrentRun.recordsWithoutWholeReply(), 0);
        QCOMPARE(RecordLinesWithTheCodes(options.output), Records);
    }

    // "lumetra record" as a program of its own, on a board that restarts for
    // the default time when its port is opened.
    void lumetraRecordOnTheBoard()
    {
        if (RecorderProcess::program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        AvrBoard board(folder_.filePath(QStringLiteral("process")));
        QVERIFY(board.start(Constants));
        RecorderProcess recorder(folder_.path(), folder_.filePath(QStringLiteral("data")));
        const QString output = folder_.filePath(QStringLiteral("process.txt"));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", QString::number(Records),
                                "--output", output}));
        const RecorderOutcome o = recorder.wait(Records * 10 + 30000);
        QVERIFY2(o.finished && o.exitCode == 0, qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral("%1 of %1 records in ").arg(Records)), qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral(", 0 marked, processor time ")), qPrintable(o.err));
        QCOMPARE(RecordLinesWithTheCodes(output), Records);
    }
};

QTEST_MAIN(ArduinoRunTest)
#include "tst_app_arduino_run.moc"
