// Lumetra's window on the board's firmware, run on the emulated ATmega328P
// behind a pseudo-terminal: the board found (" OK ", the single-shot button),
// known voltages read as the right codes and volts, a sine read back within
// one step, the single shot paced a millisecond a reading, and the restart
// when the port is opened, with and without the USB identifiers of an Uno.
#include "avrboard_window.h"
#include "event_waits.h"
#include "form_fixture.h"
#include "link_status.h"
#include "run_check.h"

#include <QtTest>

#include <cmath>

using Part = WindowDriver::Part;

namespace {

constexpr double Pi = 3.14159265358979323846;

// The chip samples A0 about one frame after the command reached it (the
// byte's stop bit, then the receive interrupt).
constexpr qint64 SampleAfterCommandNs = 530000;

QStringList Inputs(const QString& a0, int a1 = 2500, int a2 = 20, int a3 = 5000)
{
    return {QStringLiteral("--a0"), a0,
            QStringLiteral("--a1"), QStringLiteral("const:%1").arg(a1),
            QStringLiteral("--a2"), QStringLiteral("const:%1").arg(a2),
            QStringLiteral("--a3"), QStringLiteral("const:%1").arg(a3)};
}

// The status line names the single shot, taken whole.
bool ShotIsIn(const RealLineWindow& w)
{
    const WindowDriver ui = w.ui();
    return ui.description(Part::RunStatus).startsWith(QStringLiteral("Einzelmessung vom ")) && ui.runStatusCount() == 1000;
}

}  // namespace

class ArduinoBoardTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!AvrBoard::available())
            QSKIP("LUMETRA_AVRBOARD or the firmware in LUMETRA_FIRMWARE_DIR is missing");
    }

    // What the README tells the user to check: the link reads " OK " and the
    // single-shot button appears; 1,00 V on A0 is code 51, shown as 1,00 V.
    void theWindowFindsTheBoardAndReadsItsVolts()
    {
        AvrBoardWindow w;
        QVERIFY(w.board.start(Inputs(QStringLiteral("const:1000"))));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1, 10000));
        QVERIFY(w.ui().isShown(Part::SingleShot));
        QVERIFY(w.waitTicks(2));
        QCOMPARE(w.ui().readoutCounts(0.01965), (std::array<int, 4>{51, 127, 1, 255}));
        QCOMPARE(w.ui().readout(1), Localised("1.00 V"));
        QCOMPARE(w.ui().readout(2), Localised("2.50 V"));
        QCOMPARE(w.ui().readout(4), Localised("5.01 V"));
        QCOMPARE(w.linkText(), lumetra::LinkOkText);
    }

    // A sine on A0 (0.5 V to 4.5 V, 2 s) through a run at 10 ms: each record
    // is the input at the moment its command reached the chip (by the chip's
    // own clock), within one step.
    void aSineIsReadBackWithinOneStep()
    {
        AvrBoardWindow w;
        QVERIFY(w.board.start(Inputs(QStringLiteral("sine:2000:2000:2500"))));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1, 10000));
        constexpr int Records = 300;
        w.setIntervalMs(10);
        w.setRecordCount(Records);
        const qsizetype before = w.board.commands().size();
        const qsizetype deliveredBefore = w.board.delivered().size();
        w.rec();
        QVERIFY(w.waitFinished(30000));
        QCOMPARE(w.ui().recordsWithoutReplyShown(), 0);
        const WindowDriver::SavedFile run = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("sine.txt")));
        QVERIFY2(run.ok(), qPrintable(run.why));
        QCOMPARE(run.count(), Records);
        QCOMPARE(RunCommands(w.board.commands(), before).size(), Records);
        // The run's commands as they reached the chip: up to the next identify.
        QList<qint64> atChip;
        for (const AvrBoard::Delivered& d : w.board.delivered().mid(deliveredBefore)) {
            if (d.byte == lumetra::IdentifyCommand)
                break;
            atChip << d.emulatedNs;
        }
        QCOMPARE(atChip.size(), Records);
        int low = 255;
        int high = 0;
        for (int k = 1; k <= Records; ++k) {
            const double ms = double(atChip[k - 1] + SampleAfterCommandNs) / 1e6;
            const int expected = CodeOf(int(std::lround(2500 + 2000 * std::sin(2 * Pi * ms / 2000))));
            const int got = run.counts(k)[0];
            QVERIFY2(std::abs(got - expected) <= 1,
                     qPrintable(QStringLiteral("record %1: %2, the input gives %3").arg(k).arg(got).arg(expected)));
            QCOMPARE(run.counts(k)[1], 127);
            low = std::min(low, got);
            high = std::max(high, got);
        }
        // The run saw the sine, not a constant.
        QVERIFY2(high - low > 100, qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
    }

    // The single shot through the window: on a ramp of 0 to 5 V in a second,
    // its 1000 readings rise a quarter step per record, so they are a
    // millisecond apart.
    void singleShotReadingsAreAMillisecondApart()
    {
        AvrBoardWindow w;
        QVERIFY(w.board.start(Inputs(QStringLiteral("ramp:1000:0:5000"))));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1, 10000));
        QVERIFY(w.ui().isShown(Part::SingleShot));
        w.ui().singleShot();
        QVERIFY(RunUntil([&w] { return ShotIsIn(w); }, 10000));
        // A reading that came later than the single shot waits for (5 ms, a
        // busy machine's doing) reads 0 in the middle of the ramp: it is left out.
        const WindowDriver::SavedFile run = w.ui().saveAndRead(w.folder.filePath(QStringLiteral("shot.txt")));
        QVERIFY2(run.ok(), qPrintable(run.why));
        QCOMPARE(run.count(), 1000);
        QList<int> readings;
        int late = 0;
        for (int k = 1; k <= 1000; ++k) {
            const int v = run.counts(k)[0];
            const bool between = k > 1 && k < 1000 && run.counts(k - 1)[0] > 8 && run.counts(k + 1)[0] > 8;
            if (v == 0 && between)
                ++late;
            else
                readings << v;
        }
        QVERIFY2(late <= 5, qPrintable(QString::number(late)));
        int rise = 0;
        int wraps = 0;
        for (int i = 1; i < readings.size(); ++i) {
            const int step = readings[i] - readings[i - 1];
            if (step < -200) {
                ++wraps;
                continue;
            }
            QVERIFY2(step >= 0 && step <= 2, qPrintable(QStringLiteral("reading %1 steps by %2").arg(i).arg(step)));
            rise += step;
        }
        QVERIFY(wraps <= 1);
        // 999 ms of the ramp: about 254 steps; at the line's own pace it would be half.
        QVERIFY2(rise >= 230, qPrintable(QString::number(rise)));
    }

    // Opening the port restarts the board. With an Uno's USB identifiers the
    // notice says that it is starting and nothing is spoken until it answers;
    // on a port Lumetra does not know, the same silence reads as no board.
    void restartAfterOpening_data()
    {
        QTest::addColumn<bool>("knownBoard");
        QTest::newRow("Arduino Uno") << true;
        QTest::newRow("unknown port") << false;
    }

    void restartAfterOpening()
    {
        QFETCH(bool, knownBoard);
        AvrBoardWindow w;
        QVERIFY(w.board.start(Inputs(QStringLiteral("const:1000")) + QStringList{"--reset-ms", "1500"}));
        if (knownBoard)
            w.lineUsbId = lumetra::UsbId{0x2341, 0x0043};
        w.make();
        QStringList notices;
        w.ui().onTick(w.form.get(), [&] {
            const QString text = w.ui().notice().text;
            if (notices.isEmpty() || notices.last() != text)
                notices << text;
        });
        w.chooseCom(1);
        QVERIFY(w.waitForLink(lumetra::LinkMissingText, 5000));
        QVERIFY(w.waitForLink(lumetra::LinkOkText, 10000));
        QVERIFY(w.waitTicks(1));
        // The board was silent for its start, several ticks long.
        const QList<LoggedCommand> log = w.board.commands();
        QVERIFY(w.board.startedNs() > 0);
        int identifiesBeforeStart = 0;
        for (const LoggedCommand& c : log)
            identifiesBeforeStart += c.byte == lumetra::IdentifyCommand && c.ns < w.board.startedNs() ? 1 : 0;
        QVERIFY2(identifiesBeforeStart >= 3, qPrintable(QString::number(identifiesBeforeStart)));

        const bool noBoardSaid = std::any_of(notices.cbegin(), notices.cend(), [](const QString& n) {
            return n.contains(QStringLiteral("antwortet kein Interface"));
        });
        if (knownBoard) {
            QVERIFY2(notices.contains(QStringLiteral("Die Platine startet neu …")), qPrintable(notices.join(" | ")));
            QVERIFY2(!noBoardSaid, qPrintable(notices.join(" | ")));
            QVERIFY2(!w.fakeSpeaker->spoken.contains(QStringLiteral("missing interface")),
                     qPrintable(w.fakeSpeaker->spoken.join(", ")));
        } else {
            QVERIFY(noBoardSaid);
            QVERIFY(!notices.contains(QStringLiteral("Die Platine startet neu …")));
            QCOMPARE(w.fakeSpeaker->spoken, (QStringList{"missing interface", "interface connected"}));
        }
        QCOMPARE(notices.last(), QString());
    }
};

QTEST_MAIN(ArduinoBoardTest)
#include "tst_app_arduino_board.moc"
