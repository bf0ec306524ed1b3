// Faults of the board and of the speech output, through the window on the
// real serial line: the board unplugged while monitoring and during a run,
// late, missing and extra reply bytes, unasked garbage, and a speaker that
// fails or takes its time.
#include "board_window.h"
#include "recording.h"
#include "slow_speaker.h"

#include <QCheckBox>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <chrono>
#include <thread>

using lumetra::SampleRecord;
using Part = WindowDriver::Part;

namespace {

const QStringList ConstSignals{QStringLiteral("--ch1"), QStringLiteral("const:10"),
                               QStringLiteral("--ch2"), QStringLiteral("const:20"),
                               QStringLiteral("--ch3"), QStringLiteral("const:30"),
                               QStringLiteral("--ch4"), QStringLiteral("const:40")};

const QString Ok = QStringLiteral(" OK ");
const QString Missing = QStringLiteral(" ? ");

std::array<int, 4> Record(const lumetra::ModuleState& s, int i)
{
    return Channels(s.CurrentRun.record(i));
}

// A run of n records during which the board was unplugged and plugged in
// again: the first `oldReplies` exchanges took the old board's readings from
// `firstReading` on, the last `newReplies` the new board's from 0, and the
// exchanges between found no board. Every record is its exchange's reply or
// marked, and at least minMarked records are marked. Returns what is wrong, or nothing.
QString CheckUnpluggedRun(const lumetra::ModuleState& s, int n, qint64 firstReading, int oldReplies, int newReplies,
                          const QList<TimedReceive>& exchanges, int minMarked)
{
    const qsizetype all = exchanges.size();
    if (oldReplies + newReplies > all)
        return QStringLiteral("%1 + %2 board replies for %3 exchanges").arg(oldReplies).arg(newReplies).arg(all);
    QList<qint64> readings;
    for (qsizetype j = 0; j < all; ++j)
        readings << (j < oldReplies ? firstReading + j : j >= all - newReplies ? j - (all - newReplies) : -1);
    int marked = 0;
    const QString wrong = OwnReplyOrMarked(s.CurrentRun, exchanges, readings, 1, n, &marked);
    if (!wrong.isEmpty())
        return wrong;
    if (marked < minMarked)
        return QStringLiteral("only %1 records marked while unplugged, expected at least %2").arg(marked).arg(minMarked);
    return QString();
}

#ifdef Q_OS_LINUX
// Counts the opens of files in one folder. Closes are watched too, so that
// the kernel does not merge successive opens into one event.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder)
    {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool valid() const { return fd_ >= 0; }

    // Opens since the last call.
    int take()
    {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return n;
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                n += (e->mask & IN_OPEN) ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

private:
    int fd_ = -1;
};
#endif

}  // namespace

class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void unpluggedWhileMonitoring_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("board killed") << true;
        QTest::newRow("board hangs up") << false;
    }

    void unpluggedWhileMonitoring()
    {
        QFETCH(bool, killed);
        BoardWindow w;
        QVERIFY(w.board.start(killed ? ConstSignals
                                     : ConstSignals + QStringList{"--disconnect-after", "12"}));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));
        if (killed) {
            QVERIFY(w.waitTicks(2));
            w.board.kill();  // the device node goes with it
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!w.board.running(), 10000);  // after six ticks
        }

        QVERIFY(w.waitForLink(Missing, 3000));
        const int ticks = w.ticks;
        const int polls = w.state().link.MonitorTickCount;
        QTest::qWait(2000);
        QVERIFY2(w.ticks - ticks >= 4, "the display ticks go on");
        QVERIFY(w.state().link.MonitorTickCount - polls >= 4);
        QCOMPARE(w.linkText(), Missing);
        // The readouts show the simulation, not the board's last reading: channels 2 to 4 at 0.
        const std::array<int, 4> shown = w.ui().readoutCounts(0.01965);
        QCOMPARE((std::array<int, 3>{shown[1], shown[2], shown[3]}), (std::array<int, 3>{0, 0, 0}));
        QCOMPARE(w.line->lostCount(), 1);  // closed once, no flood
        QVERIFY2(w.prompts->errors.isEmpty(), qPrintable(w.prompts->errors.join(QLatin1Char('\n'))));

        // Plugged in again at the same place: the link test reopens the line.
        QVERIFY(w.board.start({"--ch1", "const:11", "--ch2", "const:22", "--ch3", "const:33", "--ch4", "const:44"}));
        QVERIFY(w.waitForLink(Ok, 3000));
        // The board's readings, not the simulation's.
        QTRY_COMPARE_WITH_TIMEOUT(ChannelsText(w.ui().readoutCounts(0.01965)), QStringLiteral("{11, 22, 33, 44}"), 3000);
        QCOMPARE(w.line->lostCount(), 1);
        QCOMPARE(w.linesMade, 1);
        QVERIFY(w.prompts->errors.isEmpty());
        const QStringList& spoken = w.fakeSpeaker->spoken;
        const qsizetype lost = spoken.lastIndexOf(QStringLiteral("missing interface"));
        QVERIFY(lost >= 0);
        QVERIFY(spoken.indexOf(QStringLiteral("interface connected"), lost) > lost);
    }

    void unpluggedDuringRun_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("board killed") << true;
        QTest::newRow("board hangs up") << false;
    }

    void unpluggedDuringRun()
    {
        QFETCH(bool, killed);
        constexpr int Records = 500;
        BoardWindow w;
        QVERIFY(w.board.start(killed ? PredictableSignals
                                     : PredictableSignals + QStringList{"--disconnect-after", "100"}));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));
        w.setIntervalMs(10);
        w.setRecordCount(Records);

        const QList<LoggedCommand> before = w.board.commands();
        QVERIFY(before.size() < 50);
        const qint64 firstReading = SampleCommands(before);
        QElapsedTimer runClock;
        runClock.start();
        const qint64 recNs = MonotonicNs();
        w.rec();
        QVERIFY(w.ui().isEnabled(Part::Stop));
        if (killed) {
            QVERIFY(RunUntil([&] { return w.ui().runStatusCount() >= 80; }, 5000));
            w.board.kill();  // the device node goes with it
        } else {
            QVERIFY(RunUntil([&] { return !w.board.running(); }, 5000));
        }
        const int oldReplies = int(RunCommands(w.board.commands(), before.size()).size());

        RunFor(1500);  // unplugged; the capture goes on
        QVERIFY(w.ui().isEnabled(Part::Stop));
        QVERIFY2(w.ui().description(Part::RunStatus).contains(QStringLiteral(" läuft: ")),
                 qPrintable(w.ui().description(Part::RunStatus)));
        QVERIFY(w.board.start(PredictableSignals));  // plugged in again
        QVERIFY(w.waitFinished(15000));
        const qint64 took = runClock.elapsed();
        QVERIFY2(took < Records * 10 + 4000, qPrintable(QStringLiteral("the run took %1 ms").arg(took)));

        const QList<LoggedCommand> newRun = RunCommands(w.board.commands(), 0);
        QVERIFY2(newRun.size() >= 100, "a lost line is reopened within about a second");
        const QList<TimedReceive> exchanges = w.timedLine->receivesSince(recNs);
        QVERIFY(exchanges.size() <= Records);
        const QString wrong =
            CheckUnpluggedRun(w.state(), Records, firstReading, oldReplies, int(newRun.size()), exchanges, 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(w.line->lostCount() >= 1 && w.line->lostCount() <= 2);
        QVERIFY2(w.prompts->errors.isEmpty(), qPrintable(w.prompts->errors.join(QLatin1Char('\n'))));

        // Monitoring again on the same line, and the run saves.
        QVERIFY(w.waitForLink(Ok, 3000));
        QCOMPARE(w.linesMade, 1);
        const lumetra::Run& taken = w.state().CurrentRun;
        std::vector<SampleRecord> run(taken.records(), taken.records() + Records + 1);
        run[0] = w.state().Samples[0];  // SAVE writes the live record as record 0
        const QString path = w.folder.filePath(QStringLiteral("unplugged.txt"));
        w.save(path);
        QVERIFY(w.prompts->errors.isEmpty());
        const lumetra::Parsed<QStringList> read = CrLfLines(path);
        QVERIFY2(read, qPrintable(read.why()));
        const QStringList& lines = read.value();
        QCOMPARE(lines.size(), Records + 2);
        for (int i = 0; i <= Records; ++i)
            QCOMPARE(lines[i + 1], ExpectedRecordLine(i, Channels(run[std::size_t(i)]), 0.01965,
                                                      w.form->decimalSeparator()));
    }

    // The board stops answering for 100 ms in the middle of a run (a busy
    // machine, a stalled firmware): the replies it owes come late, all at once.
    // The records of the stall and of the backlog are marked and keep the
    // values before them; every other record is its own command's reply. The
    // run goes on and completes, the line is not taken for unplugged, and SAVE
    // writes exactly the store.
    void boardFallsBehindDuringARun()
    {
#ifndef Q_OS_LINUX
        QSKIP("stops the board with SIGSTOP");
#else
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));

        const pid_t board = pid_t(w.board.pid());
        std::thread stall([board] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            ::kill(board, SIGSTOP);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(board, SIGCONT);
        });
        const QString wrong = RecordSaveAndCheck(w, 300, 10, w.folder.filePath(QStringLiteral("stalled.txt")),
                                                 MarksAllowed::AtMost(60));
        stall.join();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(w.ui().recordsWithoutReplyShown() >= 1, "the stall left records without a reply");
        QCOMPARE(w.line->lostCount(), 0);
        QVERIFY(w.prompts->errors.isEmpty());
        QVERIFY(w.waitForLink(Ok, 3000));
#endif
    }

    void lostLineIsReopenedAtMostOnceASecondDuringARun()
    {
#ifndef Q_OS_LINUX
        QSKIP("counts opens with inotify");
#else
        BoardWindow w;
        const QString deadFolder = w.folder.filePath(QStringLiteral("dead"));
        QVERIFY(QDir().mkpath(deadFolder));
        const QString deadDevice = deadFolder + QStringLiteral("/device");
        {
            QFile f(deadDevice);
            QVERIFY(f.open(QIODevice::WriteOnly));  // a device that never works as a port
        }
        OpenWatch opens(deadFolder);
        QVERIFY(opens.valid());

        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));
        w.setIntervalMs(10);
        w.setRecordCount(600);
        w.rec();
        QVERIFY(RunUntil([&] { return w.ui().runStatusCount() >= 50; }, 5000));

        w.board.kill();  // its link goes with it
        QVERIFY(QFile::link(deadDevice, w.link));
        opens.take();
        RunFor(3000);
        const int duringRun = opens.take();
        QVERIFY(w.ui().isEnabled(Part::Stop));
        QVERIFY2(duringRun >= 2 && duringRun <= 4,
                 qPrintable(QStringLiteral("%1 reopen attempts in 3 s of a run").arg(duringRun)));

        // While monitoring, every link test tries.
        QVERIFY(w.waitFinished(10000));
        opens.take();
        const int ticks = w.ticks;
        QTest::qWait(2000);
        const int whileMonitoring = opens.take();
        QVERIFY2(whileMonitoring >= w.ticks - ticks - 1 && whileMonitoring >= 4,
                 qPrintable(QStringLiteral("%1 reopen attempts in %2 ticks").arg(whileMonitoring).arg(w.ticks - ticks)));

        QVERIFY(QFile::remove(w.link));
        QVERIFY(w.board.start(PredictableSignals));
        QVERIFY(w.waitForLink(Ok, 3000));
        QCOMPARE(w.line->lostCount(), 1);
        QVERIFY(w.prompts->errors.isEmpty());
#endif
    }

    void spoiledRepliesWhileMonitoring_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QList<int>>("live");

        QTest::newRow("none") << QStringList{} << QList<int>{10, 20, 30, 40};
        // The late byte misses its receive and is flushed by the next link test.
        QTest::newRow("late last byte") << QStringList{"--late", "30"} << QList<int>{10, 20, 30, 0};
        QTest::newRow("extra byte") << QStringList{"--extra"} << QList<int>{10, 20, 30, 40};
        QTest::newRow("byte 1 dropped") << QStringList{"--drop", "1"} << QList<int>{10, 30, 40, 0};
        QTest::newRow("byte 3 dropped") << QStringList{"--drop", "3"} << QList<int>{10, 20, 30, 0};
    }

    void spoiledRepliesWhileMonitoring()
    {
        QFETCH(QStringList, fault);
        QFETCH(QList<int>, live);
        BoardWindow w;
        QVERIFY(w.board.start(ConstSignals + fault));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitTicks(1));

        // This machine is shared: a tick may now and then hear the board late.
        QStringList seen;
        int good = 0;
        for (int t = 0; t < 6; ++t) {
            QVERIFY(w.waitTicks(1));
            const std::array<int, 4> r = w.ui().readoutCounts(0.01965);
            const bool ok = w.linkText() == Ok && QList<int>(r.begin(), r.end()) == live;
            good += ok ? 1 : 0;
            seen << w.linkText() + ChannelsText(r);
        }
        QVERIFY2(good >= 4, qPrintable(seen.join(QLatin1Char(' '))));
        QCOMPARE(w.line->lostCount(), 0);
    }

    void spoiledRepliesDuringARun_data()
    {
        QTest::addColumn<QStringList>("fault");
        QTest::addColumn<QList<int>>("record");  // every record of the run
        QTest::addColumn<bool>("marked");

        // The reply buffer holds zeros before the first run; a position no
        // reply fills keeps what it held. What a spoiled reply leaves behind never reaches the
        // next record: it is dropped before the next command.
        QTest::newRow("none") << QStringList{} << QList<int>{10, 20, 30, 40} << false;
        // 60 ms late: well past the 20 ms receive window even when this
        // process is slow to start waiting, and well before the next request.
        QTest::newRow("late last byte") << QStringList{"--late", "60"} << QList<int>{10, 20, 30, 0} << true;
        // The reply itself is whole, but the stray byte after it could as well
        // have been one of its own.
        QTest::newRow("extra byte") << QStringList{"--extra"} << QList<int>{10, 20, 30, 40} << true;
        QTest::newRow("byte 1 dropped") << QStringList{"--drop", "1"} << QList<int>{10, 30, 40, 0} << true;
        QTest::newRow("byte 3 dropped") << QStringList{"--drop", "3"} << QList<int>{10, 20, 30, 0} << true;
    }

    void spoiledRepliesDuringARun()
    {
        QFETCH(QStringList, fault);
        QFETCH(QList<int>, record);
        QFETCH(bool, marked);
        constexpr int Records = 20;
        BoardWindow w;
        QVERIFY(w.board.start(ConstSignals + fault));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));
        w.setIntervalMs(100);
        w.setRecordCount(Records);

        const qsizetype before = w.board.commands().size();
        w.rec();
        QVERIFY(w.waitFinished(10000));
        QCOMPARE(w.line->lostCount(), 0);  // a spoiled reply is no lost device
        QCOMPARE(RunCommands(w.board.commands(), before).size(), Records);
        // This machine now and then delivers a byte late (about one in 30000);
        // a late leftover then lands in one record, which is marked. Leftovers
        // that were not dropped before each command would spoil every record.
        QStringList off;
        for (int i = 1; i <= Records; ++i) {
            const std::array<int, 4> r = Record(w.state(), i);
            if (QList<int>(r.begin(), r.end()) != record) {
                off << QString::number(i) + QLatin1Char(':') + ChannelsText(r);
                QVERIFY2(!w.state().CurrentRun.wholeReply(i), qPrintable(off.last()));
            }
        }
        QVERIFY2(off.size() <= 1, qPrintable(off.join(QLatin1Char(' '))));
        // A late byte on a clean board may also mark the record before it.
        const int marks = w.ui().recordsWithoutReplyShown();
        if (marked || off.isEmpty())
            QCOMPARE(marks, marked ? Records : 0);
        else
            QVERIFY2(marks <= 2, qPrintable(QString::number(marks)));
        // The end of the run purged the line; monitoring goes on as before.
        QVERIFY(w.waitForLink(Ok, 3000));
        QVERIFY(w.prompts->errors.isEmpty());
    }

    void garbageAtLineSpeed()
    {
        BoardWindow w;
        QVERIFY(w.board.start(ConstSignals + QStringList{"--garbage", "1900"}));
        w.make();
        w.chooseCom1();
        QTest::qWait(1000);

        // Ten seconds bring 19 kB of garbage; the line may hold some of it, but
        // memory must not grow by much more than that.
        const qint64 rssBefore = ResidentKiB();
        const int ticks = w.ticks;
        const int polls = w.board.count(lumetra::SampleCommand);  // what the board was asked
        QTest::qWait(10000);
        const qint64 rssAfter = ResidentKiB();
        qInfo("garbage for 10 s: %d ticks, resident %lld KiB -> %lld KiB", w.ticks - ticks, rssBefore, rssAfter);
        QVERIFY2(w.ticks - ticks >= 20, "the display ticks go on");
        QVERIFY(w.board.count(lumetra::SampleCommand) - polls >= 20);
        if (rssBefore > 0)
            QVERIFY2(rssAfter - rssBefore < 1536, qPrintable(QStringLiteral("memory grew by %1 KiB in 10 s")
                                                                 .arg(rssAfter - rssBefore)));
        QCOMPARE(w.line->lostCount(), 0);
        QVERIFY(w.prompts->errors.isEmpty());

        // A board that behaves again is heard at once: reopening drops the backlog.
        QVERIFY(w.board.start(ConstSignals));
        QVERIFY(w.waitForLink(Ok, 3000));
        QTRY_COMPARE_WITH_TIMEOUT(ChannelsText(w.ui().readoutCounts(0.01965)), QStringLiteral("{10, 20, 30, 40}"), 3000);
    }

    void speakerTrouble_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fails") << QStringLiteral("fails");
        QTest::newRow("never finishes") << QStringLiteral("held");
        QTest::newRow("5 s per phrase") << QStringLiteral("slow");
    }

    void speakerTrouble()
    {
        QFETCH(QString, kind);
        constexpr int Records = 300;
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        SlowSpeaker* slow = nullptr;
        if (kind == QStringLiteral("slow")) {
            auto s = std::make_unique<SlowSpeaker>(5000);
            slow = s.get();
            w.make(std::move(s));
        } else {
            w.make();
            w.fakeSpeaker->failing = kind == QStringLiteral("fails");
            w.fakeSpeaker->holdPhrases = kind == QStringLiteral("held");
        }
        w.chooseCom1();
        QVERIFY(w.waitForLink(Ok));
        w.ui().speakChannel1(true);  // speak the value while monitoring
        QVERIFY(w.waitTicks(3));
        w.setIntervalMs(10);
        w.setRecordCount(Records);

        const QList<LoggedCommand> before = w.board.commands();
        const qint64 firstReading = SampleCommands(before);
        const int failuresBefore = w.fakeSpeaker ? w.fakeSpeaker->failures : 0;
        const int ticks = w.ticks;
        const qint64 recNs = MonotonicNs();
        w.rec();
        // HI at 0.1 V: channel 1 counts up, so the alarm trips during the run.
        w.ui().setHi(QStringLiteral("0.1"));
        QVERIFY(w.ui().isShown(Part::AlarmLimits));
        QVERIFY(w.waitFinished(15000));
        QVERIFY2(w.ticks - ticks >= 6, "the display ticks go on");

        const QList<LoggedCommand> run = RunCommands(w.board.commands(), before.size());
        QVERIFY2(run.size() >= Records - 2 && run.size() <= Records, qPrintable(QString::number(run.size())));
        qint64 longestGapNs = 0;
        for (qsizetype i = 1; i < run.size(); ++i)
            longestGapNs = std::max(longestGapNs, run[i].ns - run[i - 1].ns);
        const qint64 spanMs = (run.last().ns - run.first().ns) / 1000000;
        qInfo("run of %d records at 10 ms: %lld ms, longest gap %lld ms", Records, spanMs, longestGapNs / 1000000);
        QVERIFY2(spanMs >= (Records - 1) * 10 - 300 && spanMs <= (Records - 1) * 10 + 2000,
                 qPrintable(QStringLiteral("the run took %1 ms").arg(spanMs)));
        QVERIFY2(longestGapNs < 1000LL * 1000000, "no capture waited for speech");
        // Every record holds its own command's reply; a reply late on this busy
        // machine leaves its record marked.
        const QList<TimedReceive> exchanges = w.timedLine->receivesSince(recNs);
        QCOMPARE(exchanges.size(), run.size());
        int marked = 0;
        const QString wrong = OwnReplyOrMarked(w.state().CurrentRun, exchanges,
                                               ConsecutiveReadings(firstReading, run.size()), 1, Records, &marked);
        QVERIFY2(marked <= 2, qPrintable(QStringLiteral("%1 records without a whole reply").arg(marked)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        const QStringList asked = slow ? slow->asked : w.fakeSpeaker->spoken;
        if (kind == QStringLiteral("fails")) {
            // Told once, in the notice line, never in a box.
            QVERIFY2(w.prompts->errors.isEmpty(), qPrintable(w.prompts->errors.join(QLatin1Char('\n'))));
            QCOMPARE(w.ui().notice().text.count(QStringLiteral("Sprachausgabe nicht verfügbar (")), 1);
            QVERIFY(failuresBefore >= 1);
            QVERIFY2(w.fakeSpeaker->failures - failuresBefore >= 2, "the alarm was tried during the run");
        } else {
            QVERIFY2(w.prompts->errors.isEmpty(), qPrintable(w.prompts->errors.join(QLatin1Char('\n'))));
            // The alarm was asked for: spoken, or waiting behind the phrase the voice is still on.
            const QStringList waiting = w.form->announcer().waitingPhrases();
            QVERIFY2(asked.contains(QStringLiteral("overrange")) || waiting.contains(QStringLiteral("overrange")),
                     qPrintable(asked.join(QLatin1Char('|')) + QStringLiteral(" / ") + waiting.join(QLatin1Char('|'))));
            QVERIFY(w.speaker->isBusy());
        }
    }
};

QTEST_MAIN(FaultsTest)
#include "tst_app_faults.moc"
