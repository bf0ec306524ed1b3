// Runs that can be trusted, through the window on the real serial line: one
// spoiled reply touches only the records around it and the run says how many
// records had no whole reply; a board that goes quiet in the middle of a run
// never stops the window from answering, and the run keeps to its clock.
#include "board_window.h"
#include "plot.h"
#include "recording.h"
#include "run_notice.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#endif

#include <vector>

namespace {

const QString Ok = QStringLiteral(" OK ");

QList<int> MarkedRecords(const lumetra::ModuleState& s, int last)
{
    QList<int> marked;
    for (int r = 1; r <= last; ++r)
        if (!s.CurrentRun.wholeReply(r))
            marked << r;
    return marked;
}

// The longest time between two successive stamps, in ms.
qint64 LongestGapMs(const std::vector<qint64>& stamps)
{
    qint64 longest = 0;
    for (std::size_t i = 1; i < stamps.size(); ++i)
        longest = std::max(longest, stamps[i] - stamps[i - 1]);
    return longest / 1000000;
}

// The window's own pulse: a short timer on its thread, and the display ticks.
struct Pulse {
    QTimer beat;
    std::vector<qint64> beats;
    std::vector<qint64> ticks;

    explicit Pulse(const WindowDriver& ui)
    {
        beat.setInterval(20);
        QObject::connect(&beat, &QTimer::timeout, &beat, [this] { beats.push_back(MonotonicNs()); });
        ui.onTick(&beat, [this] { ticks.push_back(MonotonicNs()); });
        beat.start();
    }
};

}  // namespace

class TrustedRunsTest : public QObject {
    Q_OBJECT

    // One run of 300 records at 10 ms in which the board spoils one reply.
    // Fails the test where a record is neither its own reply nor marked.
    // Returns why the spoiled records lie apart, or nothing; the reason starts
    // with "machine late" where other receives show the machine was late too.
    static QString runWithOneSpoiledReply(const QStringList& fault)
    {
        constexpr int Records = 300;
        constexpr qint64 LateReceiveNs = 6000000;  // a healthy reply is in within about 1 ms
        BoardWindow w;
        if (!w.board.start(PredictableSignals + fault + QStringList{"--fault-on-usr1"}))
            QTest::qFail("the board did not start", __FILE__, __LINE__);
        w.make();
        w.chooseCom1();
        [&] { QVERIFY(w.waitForLink(Ok)); }();
        w.setIntervalMs(10);
        w.setRecordCount(Records);

        const QList<LoggedCommand> before = w.board.commands();
        const qint64 firstReading = SampleCommands(before);
        const qint64 recNs = MonotonicNs();
        w.rec();
        [&] {
            QVERIFY(w.ui().isEnabled(WindowDriver::Part::Stop));
            QVERIFY(RunUntil([&] { return w.ui().runStatusCount() >= 100; }, 5000));
        }();
        ::kill(pid_t(w.board.pid()), SIGUSR1);  // the board spoils its next reply
        [&] { QVERIFY(w.waitFinished(15000)); }();
        if (QTest::currentTestFailed())
            return QString();

        const QList<TimedReceive> exchanges = w.timedLine->receivesSince(recNs);
        const QList<LoggedCommand> run = RunCommands(w.board.commands(), before.size());
        const QList<qint64> readings = ConsecutiveReadings(firstReading, exchanges.size());
        int marked = 0;
        [&] {
            QCOMPARE(exchanges.size(), run.size());
            const QString wrong = OwnReplyOrMarked(w.state().CurrentRun, exchanges, readings, 1, Records, &marked);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QCOMPARE(w.line->lostCount(), 0);
        }();
        if (QTest::currentTestFailed())
            return QString();

        // Which records are not what the board sent for them: marked ones
        // that differ, and records whose period passed without an exchange.
        std::vector<qint64> readingOf(Records + 1, -1);
        for (qsizetype j = 0; j < exchanges.size(); ++j)
            readingOf[std::size_t(exchanges[j].record)] = readings[j];
        QList<int> differ;
        for (int r = 1; r <= Records; ++r) {
            const qint64 k = readingOf[std::size_t(r)];
            if (k < 0 || Channels(w.state().CurrentRun.record(r)) != PredictableReading(k))
                differ << r;
        }
        const QList<int> markedRecords = MarkedRecords(w.state(), Records);
        qInfo("marked %s, differing %s", qPrintable(QDebug::toString(markedRecords)), qPrintable(QDebug::toString(differ)));
        if (markedRecords.isEmpty())
            return QStringLiteral("no record is marked, the spoiled reply went unnoticed");
        // The spoiled records lie together: from the fourth after the first
        // of them, every record is again the board's reply to its own command.
        const int spoiled = markedRecords.first();
        QString spread;
        if (spoiled < 100)
            spread = QStringLiteral("record %1 marked before the board spoiled a reply").arg(spoiled);
        else if (differ.size() > 3)
            spread = QStringLiteral("%1 records differ from the board").arg(differ.size());
        else if (markedRecords.last() > spoiled + 3)
            spread = QStringLiteral("record %1 marked, the first at %2").arg(markedRecords.last()).arg(spoiled);
        if (!spread.isEmpty()) {
            int lateElsewhere = 0;
            for (const TimedReceive& e : exchanges)
                lateElsewhere += e.record != spoiled && e.endNs - e.startNs > LateReceiveNs ? 1 : 0;
            return lateElsewhere > 0
                ? QStringLiteral("machine late in %1 other receives; %2").arg(lateElsewhere).arg(spread)
                : spread;
        }

        // The finished plot says how many, on the picture and to a screen reader.
        const QString notice = lumetra::WithoutReplyNotice(marked);
        [&] {
            QVERIFY(notice.startsWith(QString::number(marked) + QLatin1Char(' ')));
            QCOMPARE(w.ui().plotDescription(), notice);
            lumetra::PlotCanvas reference;
            reference.brush = QBrush(lumetra::FinishedColour);
            lumetra::WriteNotice(reference, lumetra::WithoutReplyNoticeX, lumetra::WithoutReplyNoticeY, notice);
            const QImage shown = w.ui().plotImage().convertToFormat(QImage::Format_RGB32);
            int noticePixels = 0;
            int inkPixels = 0;
            for (int y = 0; y < reference.image.height(); ++y)
                for (int x = 0; x < reference.image.width(); ++x) {
                    const QRgb expected = reference.image.pixel(x, y);
                    if (expected == lumetra::WindowColour.rgb())
                        continue;  // outside the notice
                    ++noticePixels;
                    inkPixels += expected != lumetra::FinishedColour.rgb() ? 1 : 0;
                    QCOMPARE(QColor(shown.pixel(x, y)), QColor(expected));
                }
            QVERIFY2(noticePixels > 2000 && inkPixels > 200,
                     qPrintable(QStringLiteral("%1 %2").arg(noticePixels).arg(inkPixels)));
        }();
        return QString();
    }

private slots:
    void init()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
#ifndef Q_OS_LINUX
        QSKIP("signals the simulated board");
#endif
    }

    void oneSpoiledReplyTouchesOnlyTheRecordsAroundIt_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::newRow("last byte 30 ms late") << QStringList{"--late", "30"};
        QTest::newRow("one byte too many") << QStringList{"--extra"};
        QTest::newRow("last byte dropped") << QStringList{"--drop", "3"};
    }

    void oneSpoiledReplyTouchesOnlyTheRecordsAroundIt()
    {
#ifdef Q_OS_LINUX
        QFETCH(QStringList, fault);
        // This machine is shared: now and then it delivers a reply late by
        // itself, which is a second fault beside the one the board is told to
        // make. A run whose exchanges show such lateness may be tried again.
        for (int attempt = 1;; ++attempt) {
            const QString spread = runWithOneSpoiledReply(fault);
            if (QTest::currentTestFailed() || spread.isEmpty())
                return;
            if (attempt == 3 || !spread.startsWith(QStringLiteral("machine late")))
                QFAIL(qPrintable(spread));
            qInfo("attempt %d: %s", attempt, qPrintable(spread));
        }
#endif
    }

    void quietBoardNeverStopsTheWindow_data()
    {
        // Stopped and continued, the board answers the commands that waited
        // in the line: all of them, or only the last few, as a board with a
        // small receive buffer does.
        QTest::addColumn<bool>("pressStop");
        QTest::addColumn<int>("stoppedKeeps");  // -1: all
        QTest::newRow("run left alone, board answers every command") << false << -1;
        QTest::newRow("run left alone, board keeps the last 16") << false << 16;
        QTest::newRow("STOP during the silence") << true << -1;
    }

    void quietBoardNeverStopsTheWindow()
    {
#ifdef Q_OS_LINUX
        QFETCH(bool, pressStop);
        QFETCH(int, stoppedKeeps);
        constexpr int Records = 1000;
        constexpr qint64 SilenceMs = 3000;
        BoardWindow w;
        QStringList keeps;
        if (stoppedKeeps >= 0)
            keeps << QStringLiteral("--stopped-keeps") << QString::number(stoppedKeeps);
        QVERIFY(w.board.start(PredictableSignals + keeps));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));
        w.setIntervalMs(10);
        w.setRecordCount(Records);
        const qint64 firstReading = SampleCommands(w.board.commands());
        const qsizetype before = w.board.commands().size();

        Pulse pulse(w.ui());
        const qint64 recNs = MonotonicNs();
        w.rec();
        QVERIFY(RunUntil([&] { return w.ui().runStatusCount() >= 200; }, 5000));
        const pid_t board = pid_t(w.board.pid());
        ::kill(board, SIGSTOP);
        const qint64 silenceNs = MonotonicNs();

        // During the silence: a menu opens, and STOP (in one row) is pressed.
        qint64 menuLateMs = -1;
        bool menuOpened = false;
        QTimer::singleShot(1000, w.form.get(), [&] {
            menuLateMs = (MonotonicNs() - silenceNs) / 1000000 - 1000;
            menuOpened = w.ui().popUpFileMenu();
        });
        qint64 stopLateMs = -1;
        qint64 stoppedNs = -1;
        if (pressStop) {
            QTimer::singleShot(1500, w.form.get(), [&] {
                stopLateMs = (MonotonicNs() - silenceNs) / 1000000 - 1500;
                w.ui().stop();
                stoppedNs = MonotonicNs();
                QVERIFY(!w.ui().isChecked(WindowDriver::Part::Rec));
            });
        }
        RunFor(int(SilenceMs));
        ::kill(board, SIGCONT);

        // The capture is over (all taken, or STOP): the finished lamp is lit.
        RunUntil([&] { return w.ui().isShown(WindowDriver::Part::FinishedLamp); }, 20000);
        const qint64 endNs = MonotonicNs();
        QVERIFY(w.waitFinished(5000));
        pulse.beat.stop();

        QVERIFY2(menuOpened && menuLateMs >= 0 && menuLateMs <= 500,
                 qPrintable(QStringLiteral("menu opened %1 ms late").arg(menuLateMs)));
        const qint64 longestBeatGapMs = LongestGapMs(pulse.beats);
        const qint64 longestTickGapMs = LongestGapMs(pulse.ticks);
        qInfo("run %lld ms; the window's 20 ms timer at most %lld ms apart, display ticks at most %lld ms apart",
              (endNs - recNs) / 1000000, longestBeatGapMs, longestTickGapMs);
        QVERIFY2(longestBeatGapMs <= 500, qPrintable(QString::number(longestBeatGapMs)));
        QVERIFY2(longestTickGapMs <= 500, qPrintable(QString::number(longestTickGapMs)));

        int lastRecord = Records;
        if (pressStop) {
            QVERIFY2(stopLateMs >= 0 && stopLateMs <= 500, qPrintable(QStringLiteral("STOP acted %1 ms late").arg(stopLateMs)));
            QVERIFY(w.timedLine->receivesSince(stoppedNs).isEmpty());  // no exchange after STOP
            lastRecord = w.ui().runStatusCount();
            QVERIFY(lastRecord >= 200 && lastRecord < Records);
        } else {
            // The run keeps to its clock whatever the board does.
            const qint64 tookMs = (endNs - recNs) / 1000000;
            QVERIFY2(tookMs >= Records * 10 - 50 && tookMs <= Records * 10 + 1000,
                     qPrintable(QStringLiteral("the run took %1 ms").arg(tookMs)));
        }

        // Every record holds its own command's reply or is marked; the silence
        // and the owed replies after it are marked.
        const QList<TimedReceive> exchanges = w.timedLine->receivesSince(recNs);
        QList<LoggedCommand> run;
        QTRY_VERIFY_WITH_TIMEOUT((run = RunCommands(w.board.commands(), before)).size() >= exchanges.size(), 5000);
        QCOMPARE(exchanges.size(), run.size());
        const QList<qint64> readings = BoardReadings(firstReading, run);
        if (stoppedKeeps >= 0) {
            const qsizetype dropped = std::count(readings.begin(), readings.end(), qint64(-1));
            qInfo("the board dropped %lld commands", qint64(dropped));
            QVERIFY(dropped > 20);
        }
        int marked = 0;
        const QString wrong = OwnReplyOrMarked(w.state().CurrentRun, exchanges, readings, 1, lastRecord, &marked);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        qInfo("%d of %d records marked", marked, lastRecord);
        QVERIFY2(marked >= (pressStop ? 100 : 250), qPrintable(QString::number(marked)));
        QCOMPARE(w.ui().plotDescription(), lumetra::WithoutReplyNotice(marked));
#endif
    }
};

QTEST_MAIN(TrustedRunsTest)
#include "tst_app_trusted_runs.moc"
