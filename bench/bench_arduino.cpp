// The board's firmware on the emulated ATmega328P (lumetra-avrboard):
//  - the exchange time a program sees, from writing the sample command to
//    reading the fourth byte, median and p99 over 1000 exchanges, beside the
//    simulated board under the same loop (its line time is 2.6 ms by design:
//    one byte out, four back at 19200 baud);
//  - a 2000-record run at 10 ms through the window on the emulated board,
//    with the sample commands as the board logged them, beside a bare
//    reference loop (absolute-deadline clock_nanosleep, write the command,
//    read four bytes) on a second emulated board.

#include "avrboard_window.h"
#include "bench_support.h"
#include "exchange_loop.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace bench;

namespace {

// Nominal period in milliseconds: the window's interval is set from it, the reference loop is
// paced by its nanosecond form, and Analyse measures each gap against it.
constexpr int PeriodMs = 10;
constexpr std::int64_t PeriodNs = std::int64_t(PeriodMs) * 1000000;
constexpr int Records = 2000;
constexpr int Exchanges = 1000;

// How far a series of command times strays from the nominal period. With fewer than two times only
// requests is filled in, and the zeros then mean "not measured", not "no error".
struct Periods {
    int requests = 0;
    double meanErrorPct = 0.0;
    double p99DevMs = 0.0;
    double maxDevMs = 0.0;
    double offOver1MsPct = 0.0;
};

// Takes times in nanoseconds, oldest first, and works on the gaps between neighbours, so n times
// give n - 1 periods.
Periods Analyse(const std::vector<std::int64_t>& times)
{
    Periods p;
    p.requests = int(times.size());
    // One time makes no gap: this return keeps the divisions below from dividing by zero and
    // max_element from being dereferenced on an empty list.
    if (times.size() < 2)
        return p;
    std::vector<double> deviations;
    int over = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        // The distance from 10 ms counts in both directions: gaps of 11.5 ms and 8.5 ms both give
        // 1.5 and count as over, while 10.8 ms gives 0.8 and does not.
        const double dev = std::abs(double(times[i] - times[i - 1]) / 1e6 - PeriodMs);
        deviations.push_back(dev);
        over += dev > 1.0 ? 1 : 0;
    }
    const double periods = double(times.size() - 1);
    // Only the first and last times matter here, so jitter in between cancels and lasting drift
    // remains. 2000 requests make 1999 periods, or 19990 ms; a span of 19992 ms gives 2 / 19990 *
    // 100, about +0.01 %.
    p.meanErrorPct = (double(times.back() - times.front()) / 1e6 - periods * PeriodMs) / (periods * PeriodMs) * 100;
    p.p99DevMs = Percentile(deviations, 0.99);
    p.maxDevMs = *std::max_element(deviations.begin(), deviations.end());
    p.offOver1MsPct = 100.0 * over / periods;
    return p;
}

QString Describe(const Periods& p)
{
    // The count fills %1 in a call of its own because it is a number; the four strings then fill
    // %2 to %5 together. A percent sign followed by a space is no place marker and stays in the
    // text.
    return QStringLiteral("%1 requests, mean period %2 %, p99 |dev| %3 ms, max |dev| %4 ms, %5 % off by > 1 ms")
        .arg(p.requests)
        .arg(Signed(p.meanErrorPct, 4), Fixed(p.p99DevMs, 2), Fixed(p.maxDevMs, 2), Fixed(p.offOver1MsPct, 2));
}

// Exchange times of the whole replies, and how many were not whole.
std::vector<double> WholeReplies(const LoopTimes& t, int& short_)
{
    // A negative time marks an exchange without a whole reply. It is counted but kept out of the
    // list, where it would pull the percentiles down.
    std::vector<double> whole;
    short_ = 0;
    for (double ms : t.replyMs) {
        if (ms < 0)
            ++short_;
        else
            whole.push_back(ms);
    }
    return whole;
}

bool ExchangeTime(const QTemporaryDir& dir)
{
    AvrBoard avr(dir.filePath(QStringLiteral("exchange-avr")));
    BoardSim sim(dir.filePath(QStringLiteral("exchange-sim")));
    // The simulated board is started only if the emulated one came up.
    if (!avr.start({QStringLiteral("--no-reset"), QStringLiteral("--a0"), QStringLiteral("const:1000")})
        || !sim.start({})) {
        out() << "the boards did not start" << Qt::endl;
        return false;
    }
    LoopTimes onAvr;
    LoopTimes onSim;
    // The loops run one after the other, so neither board is timed while the other is being
    // exercised. At one exchange per 5 ms (5000000 ns), 1000 exchanges take about 5 s on each.
    if (!ExchangeLoop(avr.link(), Exchanges, 5000000, onAvr) || !ExchangeLoop(sim.link(), Exchanges, 5000000, onSim))
        return false;
    int shortAvr = 0;
    int shortSim = 0;
    const std::vector<double> a = WholeReplies(onAvr, shortAvr);
    const std::vector<double> s = WholeReplies(onSim, shortSim);
    out() << "  emulated board: " << a.size() << " whole replies, " << shortAvr << " short; simulated board: "
          << s.size() << " whole, " << shortSim << " short" << Qt::endl;
    const double median = Percentile(a, 0.5);
    const double p99 = Percentile(a, 0.99);
    // The line time is five bytes of ten bits each: 50 / 19200 s is 2.60 ms, which leaves 0.9 ms
    // of the limit for everything else.
    Row(QStringLiteral("arduino: exchange, command to 4th byte, median"), Fixed(median, 2) + QStringLiteral(" ms"),
        QStringLiteral("<= 3.5 ms (line time 2.60)"), median <= 3.5, Fixed(Percentile(s, 0.5), 2) + QStringLiteral(" ms"));
    Row(QStringLiteral("arduino: exchange, command to 4th byte, p99"), Fixed(p99, 2) + QStringLiteral(" ms"),
        QStringLiteral("<= 5 ms"), p99 <= 5.0, Fixed(Percentile(s, 0.99), 2) + QStringLiteral(" ms"));
    Row(QStringLiteral("arduino: exchanges without a whole reply"), QString::number(shortAvr), QStringLiteral("0"),
        shortAvr == 0, QString::number(shortSim));
    // True means that the measurement was taken; a figure beyond its limit does not change this
    // result.
    return true;
}

bool RunTiming(const QTemporaryDir& dir)
{
    const QString referenceLink = dir.filePath(QStringLiteral("reference"));
    AvrBoard reference(referenceLink, dir.filePath(QStringLiteral("reference.log")));
    if (!reference.start({QStringLiteral("--no-reset")})) {
        out() << "the reference board did not start" << Qt::endl;
        return false;
    }
    AvrBoardWindow window;
    const QStringList inputs{QStringLiteral("--a0"), QStringLiteral("sine:2000:2000:2500"), QStringLiteral("--a1"),
                             QStringLiteral("const:2500")};
    if (!window.board.start(inputs)) {
        out() << "the emulated board did not start" << Qt::endl;
        return false;
    }
    window.make();
    if (!window.chooseComAndWaitForLink(1, 10000)) {
        out() << "the link did not come up" << Qt::endl;
        return false;
    }
    window.setIntervalMs(PeriodMs);
    window.setRecordCount(Records);
    LoopTimes referenceTimes;
    // The loop's thread writes this flag and the times; they are read only after join(), so they
    // need no lock.
    bool referenceOpened = false;
    // Runs at the same time as the window's run, so that both meet the same load on the machine.
    std::thread loop([&] { referenceOpened = ExchangeLoop(referenceLink, Records, PeriodNs, referenceTimes); });
    const std::int64_t recAt = MonotonicNs();
    window.rec();
    // Allows three times the planned length: 2000 * 10 * 3 is 60000 ms.
    const bool finished = window.waitFinished(Records * PeriodMs * 3);
    const std::int64_t doneAt = MonotonicNs();
    // Joined before the checks below can return: the thread uses locals of this function, and
    // destroying a joinable std::thread ends the program.
    loop.join();
    if (!finished || !referenceOpened) {
        out() << (finished ? "the reference loop could not open its board" : "the run did not finish") << Qt::endl;
        return false;
    }
    // The window's board is also in use before REC, so only commands between recAt and doneAt
    // count. The reference board serves the loop alone, and its whole log is taken.
    const Periods lum = Analyse(CommandTimes(window.board.commands(), lumetra::SampleCommand, recAt, doneAt));
    const Periods ref = Analyse(CommandTimes(reference.commands(), lumetra::SampleCommand, 0,
                                             std::numeric_limits<std::int64_t>::max()));
    const int marked = window.state().CurrentRun.recordsWithoutWholeReply();
    int referenceShort = 0;
    // Called for the count alone; the returned times are not needed.
    WholeReplies(referenceTimes, referenceShort);
    out() << "  Lumetra:   " << Describe(lum) << ", " << marked << " records marked" << Qt::endl;
    out() << "  reference: " << Describe(ref) << ", " << referenceShort << " replies not whole" << Qt::endl;
    const QString s = QStringLiteral("arduino: run 2000 x 10 ms, ");
    Row(s + QStringLiteral("sample requests seen"), QString::number(lum.requests), QString::number(Records),
        lum.requests == Records, QString::number(ref.requests));
    Row(s + QStringLiteral("records marked"), QString::number(marked), QStringLiteral("0"), marked == 0,
        QString::number(referenceShort));
    // The sign is shown but the limit applies to the size: 0.1 % of 19990 ms allows about 20 ms of
    // drift over the run.
    Row(s + QStringLiteral("mean period error"), Signed(lum.meanErrorPct, 4) + QStringLiteral(" %"),
        QStringLiteral("within +/-0.1 %"), std::abs(lum.meanErrorPct) <= 0.1,
        Signed(ref.meanErrorPct, 4) + QStringLiteral(" %"));
    Row(s + QStringLiteral("p99 |period - 10 ms|"), Fixed(lum.p99DevMs, 2) + QStringLiteral(" ms"),
        QStringLiteral("<= 1 ms"), lum.p99DevMs <= 1.0, Fixed(ref.p99DevMs, 2) + QStringLiteral(" ms"));
    InfoRow(s + QStringLiteral("periods off by > 1 ms"), Fixed(lum.offOver1MsPct, 2) + QStringLiteral(" %"),
            Fixed(ref.offOver1MsPct, 2) + QStringLiteral(" %"));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenByDefault();
    QApplication app(argc, argv);
#ifdef LUMETRA_AVRBOARD_PATH
    // A path already set in the environment wins over the one built in. This has to come before
    // the checks for the boards below.
    if (qEnvironmentVariableIsEmpty("LUMETRA_AVRBOARD"))
        qputenv("LUMETRA_AVRBOARD", QByteArrayLiteral(LUMETRA_AVRBOARD_PATH));
    if (qEnvironmentVariableIsEmpty("LUMETRA_FIRMWARE_DIR"))
        qputenv("LUMETRA_FIRMWARE_DIR", QByteArrayLiteral(LUMETRA_FIRMWARE_PATH));
#endif
    if (!HaveBoardProgram("bench_arduino"))
        return 1;
    // Without the emulator the benchmark ends with 0, as skipped; a missing simulated board above
    // ends it with 1.
    if (!AvrBoard::available()) {
        out() << "bench_arduino: no emulated board (needs gcc-avr, avr-libc and libsimavr-dev)" << Qt::endl;
        return 0;
    }
    QTemporaryDir dir;
    out() << "Arduino firmware on the emulated ATmega328P, load average " << LoadAverage() << Qt::endl;
    out() << "== exchange time" << Qt::endl;
    bool ok = ExchangeTime(dir);
    out() << "== a run through the window" << Qt::endl;
    // RunTiming stands on the left of && so that it runs even when the exchange measurement
    // failed.
    ok = RunTiming(dir) && ok;
    return ok ? 0 : 1;
}
