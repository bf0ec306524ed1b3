// How soon the window's thread answers, in each phase of its work, on the
// real serial line against simulated boards: idle, monitoring a board that
// answers, a silent board, a board whose adapter holds replies back (the tick
// measures the delay), a 10 ms run and the single shot.
//
// A thread of its own posts an event to the window's thread every
// millisecond all through, on absolute deadlines and without waiting for the
// answers, and the window's thread notes when it handles each one; a sample
// belongs to the phase in which it was posted. The samples are spread evenly
// in time, so their p99 says how long a click at a random moment waits, and a
// stall of 40 ms in every 333 shows as it is. (A 1 ms timer on the window's
// thread beside them measured the probes instead: Qt lets posted events go
// before timers, and its firings came up to 40 ms late on an idle window
// whose events were answered within 12 ms.)
//
// Usage: bench_answer [SECONDS]   length of each timed phase (default 10)

#include "bench_support.h"

#include "window_driver.h"

#include <QApplication>

#include <array>
#include <atomic>
#include <thread>

using namespace bench;

namespace {

constexpr std::int64_t ProbePeriodNs = 1000000;
constexpr double TargetMs = 16.0;

// The wait cursor shows while a single shot takes its burst.
bool WaitCursorShown()
{
    return QApplication::overrideCursor() != nullptr;
}

class ProbeEvent final : public QEvent {
public:
    ProbeEvent(QEvent::Type type, std::int64_t posted) : QEvent(type), postedNs(posted) {}
    const std::int64_t postedNs;
};

// Lives on the window's thread; notes when each probe was posted and handled.
class ProbeReceiver final : public QObject {
public:
    explicit ProbeReceiver(QEvent::Type type) : type_(type) {}
    struct Answer {
        std::int64_t postedNs, handledNs;
    };
    std::vector<Answer> answers;

    bool event(QEvent* e) override
    {
        if (e->type() != type_)
            return QObject::event(e);
        answers.push_back({static_cast<ProbeEvent*>(e)->postedNs, MonotonicNs()});
        return true;
    }

private:
    QEvent::Type type_;
};

// Posts one probe every millisecond from its own thread until stopped.
class Prober {
public:
    explicit Prober(ProbeReceiver& receiver, QEvent::Type type)
        : thread_([this, &receiver, type] { loop(receiver, type); })
    {
    }
    ~Prober() { stop(); }
    Prober(const Prober&) = delete;
    Prober& operator=(const Prober&) = delete;

    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    void loop(ProbeReceiver& receiver, QEvent::Type type)
    {
        std::int64_t due = MonotonicNs();
        while (!stop_) {
            due += ProbePeriodNs;
            // After a stall of this thread itself, start again from now rather than post a burst.
            if (MonotonicNs() > due + 10 * ProbePeriodNs)
                due = MonotonicNs();
            const timespec at{static_cast<time_t>(due / 1000000000), static_cast<long>(due % 1000000000)};
            while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
            QCoreApplication::postEvent(&receiver, new ProbeEvent(type, MonotonicNs()));
        }
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A phase may come in spans (the single shots, without the monitoring between them).
struct Phase {
    struct Span {
        std::int64_t fromNs, toNs;
    };
    QString name;
    std::vector<Span> spans;
    QString note;  // what showed that the phase did what it says

    bool holds(std::int64_t ns) const
    {
        return std::any_of(spans.begin(), spans.end(), [ns](const Span& s) { return ns >= s.fromNs && ns < s.toNs; });
    }
};

struct Figures {
    int samples = 0;
    double p50 = 0.0, p99 = 0.0, worst = 0.0;
    double overTargetPct = 0.0;  // share of the phase's time the window answered at the target or later
};

Figures Measure(const Phase& phase, const std::vector<ProbeReceiver::Answer>& answers)
{
    Figures f;
    std::vector<double> ms;
    for (const auto& a : answers)
        if (phase.holds(a.postedNs))
            ms.push_back(static_cast<double>(a.handledNs - a.postedNs) / 1e6);
    f.samples = static_cast<int>(ms.size());
    if (!ms.empty()) {
        f.p50 = Percentile(ms, 0.5);
        f.p99 = Percentile(ms, 0.99);
        f.worst = *std::max_element(ms.begin(), ms.end());
        const auto late = std::count_if(ms.begin(), ms.end(), [](double v) { return v >= TargetMs; });
        f.overTargetPct = 100.0 * static_cast<double>(late) / static_cast<double>(ms.size());
    }
    return f;
}

QString Ms(double v)
{
    return Fixed(v, 2) + QStringLiteral(" ms");
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenByDefault();
    QApplication app(argc, argv);
    if (!HaveBoardProgram("bench_answer"))
        return 1;
    int phaseSeconds = 10;
    if (app.arguments().size() > 1) {
        bool ok = false;
        phaseSeconds = app.arguments().at(1).toInt(&ok);
        if (!ok || phaseSeconds <= 0) {
            out() << "usage: bench_answer [SECONDS]" << Qt::endl;
            return 2;
        }
    }
    const int phaseMs = phaseSeconds * 1000;

    // COM1 answers, COM2 is silent, COM3 offers the single shot, COM4's
    // replies come 16 ms late as through an adapter's latency timer.
    QTemporaryDir dir;
    const QStringList channels{QStringLiteral("--ch1"), QStringLiteral("sine:2000:100:128"),
                               QStringLiteral("--ch2"), QStringLiteral("ramp:3000"),
                               QStringLiteral("--ch3"), QStringLiteral("const:128"),
                               QStringLiteral("--ch4"), QStringLiteral("seq")};
    const std::array<QStringList, 4> flags{QStringList{}, QStringList{QStringLiteral("--no-reply")},
                                           QStringList{QStringLiteral("--identify"), QStringLiteral("1")},
                                           QStringList{QStringLiteral("--hold"), QStringLiteral("16")}};
    std::vector<std::unique_ptr<BoardSim>> boards;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const QString link = dir.filePath(QStringLiteral("board%1").arg(i + 1));
        boards.push_back(std::make_unique<BoardSim>(link));
        if (!boards.back()->start(channels + flags[i])) {
            out() << "bench_answer: the simulated board on COM" << i + 1 << " did not start" << Qt::endl;
            return 1;
        }
        qputenv(QStringLiteral("LUMETRA_COM%1").arg(i + 1).toLatin1(), QFile::encodeName(link));
    }

    RealLineWindow window;
    window.make(std::make_unique<SilentSpeaker>());
    window.form->show();
    // The window's controls as the user meets them.
    WindowDriver ui = window.ui();

    const auto probeType = static_cast<QEvent::Type>(QEvent::registerEventType());
    ProbeReceiver receiver(probeType);
    receiver.answers.reserve(std::size_t(phaseSeconds + 10) * 6 * 1000 + 100000);
    Prober prober(receiver, probeType);

    std::vector<Phase> phases;
    auto begin = [&phases](const QString& name) { phases.push_back({name, {{MonotonicNs(), 0}}, QString()}); };
    auto end = [&phases] { phases.back().spans.back().toNs = MonotonicNs(); };
    auto fail = [](const char* what) {
        out() << "bench_answer: " << what << Qt::endl;
        return 1;
    };

    out() << "The window's answer time: events posted to its thread every 1 ms; "
          << phaseSeconds << " s a phase; load average " << LoadAverage() << Qt::endl;
    RunFor(1000);
    begin(QStringLiteral("idle, no port chosen"));
    RunFor(phaseMs);
    end();

    if (!window.chooseComAndWaitForLink(1))
        return fail("the link to COM1 did not come up");
    RunFor(1000);
    begin(QStringLiteral("monitoring, board answers"));
    RunFor(phaseMs);
    end();

    window.chooseCom(2);
    if (!window.waitForLink(lumetra::LinkMissingText))
        return fail("the silent board on COM2 was not found missing");
    begin(QStringLiteral("monitoring, board silent"));
    RunFor(phaseMs);
    end();

    // The tick finds the late replies of the tick before and times the board's answer each time.
    window.chooseCom(4);
    if (!window.waitForLink(lumetra::LinkMissingText))
        return fail("the late board on COM4 was not found missing");
    begin(QStringLiteral("adapter delay measured (replies held 16 ms)"));
    RunFor(phaseMs);
    end();
    const WindowDriver::NoticeLine notice = ui.notice();
    phases.back().note = !notice.seen() ? QStringLiteral("the window named no delay")
                                        : QStringLiteral("the window said: ") + notice.text;

    if (!window.chooseComAndWaitForLink(1))
        return fail("the link to COM1 did not come back");
    window.setIntervalMs(10);
    window.setRecordCount(phaseSeconds * 100);
    RunFor(1000);
    begin(QStringLiteral("10 ms run"));
    window.rec();
    const bool finished = window.waitFinished(phaseMs * 3);
    end();
    phases.back().note = finished ? QStringLiteral("%1 records taken").arg(phaseSeconds * 100)
                                  : QStringLiteral("the run did not finish");
    ui.monitor();

    window.chooseCom(3);
    if (!window.waitForLink(lumetra::LinkOkText) || !RunUntil([&] { return ui.isVisible(WindowDriver::Part::SingleShot); }, 5000))
        return fail("the single shot was not offered on COM3");
    // Each shot takes about a second (1000 bytes at one a millisecond); the
    // monitoring between the shots is left out of the phase.
    const int shots = std::max(3, phaseSeconds / 2);
    phases.push_back({QStringLiteral("single shot"), {}, QString()});
    std::vector<double> shotMs;
    for (int i = 0; i < shots; ++i) {
        RunFor(700);
        const std::int64_t from = MonotonicNs();
        ui.singleShot();
        RunUntil([] { return !WaitCursorShown(); }, 10000);
        phases.back().spans.push_back({from, MonotonicNs()});
        shotMs.push_back(static_cast<double>(phases.back().spans.back().toNs - from) / 1e6);
    }
    phases.back().note = QStringLiteral("%1 shots, from the click until the wait cursor went: %2 to %3")
                             .arg(shots)
                             .arg(Ms(*std::min_element(shotMs.begin(), shotMs.end())),
                                  Ms(*std::max_element(shotMs.begin(), shotMs.end())));
    RunFor(200);
    prober.stop();
    RunFor(100);  // every probe posted is handled
    out() << "  load average at the end " << LoadAverage() << Qt::endl;

    std::vector<std::pair<Phase, Figures>> results;
    for (const Phase& p : phases)
        results.push_back({p, Measure(p, receiver.answers)});

    const Figures& idle = results.front().second;
    for (const auto& [phase, f] : results) {
        out() << "  " << phase.name << ": " << f.samples << " events, answered within p50 " << Ms(f.p50) << ", p99 "
              << Ms(f.p99) << ", worst " << Ms(f.worst) << "; " << Fixed(f.overTargetPct, 1)
              << " % of them " << Fixed(TargetMs, 0) << " ms or later" << Qt::endl;
        if (!phase.note.isEmpty())
            out() << "    " << phase.note << Qt::endl;
        if (&f == &idle)
            continue;
        const QString figure = QStringLiteral("window answer, %1: ").arg(phase.name);
        InfoRow(figure + QStringLiteral("p99"), Ms(f.p99), Ms(idle.p99) + QStringLiteral(" idle"));
        Row(figure + QStringLiteral("worst"), Ms(f.worst), QStringLiteral("< %1 ms").arg(Fixed(TargetMs, 0)),
            f.samples > 0 && f.worst < TargetMs, Ms(idle.worst) + QStringLiteral(" idle"));
    }
    return finished ? 0 : 1;
}
