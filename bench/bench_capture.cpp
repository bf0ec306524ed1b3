// Capture timing of a real run: the window on the real serial line records
// 2000 records at 10 ms from the simulated board, and the board's log tells
// when each sample command really arrived. Beside every run a bare reference
// loop (absolute-deadline clock_nanosleep, write the sample command, read four
// bytes) talks to a second board, so the figures of the machine itself stand
// next to the program's.
//
// Usage: bench_capture [quiet] [journal] [flite] [slow] [busy] [trigger] [stall] [view]   (default: all eight)
//   quiet    nothing else happens, and no run journal is kept
//   journal  as quiet, with the run journal written record by record
//   flite  the speaker speaks all through the run (TtsSpeaker, flite engine)
//   slow   the speaker is a fake that takes 5 s per phrase, always busy
//   busy   a spinning child process keeps the other core busy
//   trigger  REC arms a trigger (CH4 rises above code 250, 100 records
//            before it): the capture waits a few seconds, then the run
//   stall  the line thread is held for 60 ms after record 1000's reply: the
//          run catches up and keeps its planned length
//   view   the run view opened right after REC follows the run, a mouse
//          moving over it (view_probe.h)

#include "slow_speaker.h"
#include "bench_support.h"
#include "exchange_loop.h"
#include "run_journal.h"
#include "trigger_level.h"
#include "tts_speaker.h"
#include "view_probe.h"

#include <QApplication>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int PeriodMs = 10;
constexpr int Records = 2000;
constexpr std::int64_t PeriodNs = std::int64_t(PeriodMs) * 1000000;

// Watches the window without changing what it does: how long each repaint
// takes (the event is handed to the window from here to time it), and how
// long each display tick takes. The capture steps run on the line thread; when
// each sent its command is what the run keeps (sentTimes()).
class Watcher final : public QObject {
public:
    explicit Watcher(const WindowDriver& ui) : form_(ui.form()), tickTimer_(ui.tickTimer())
    {
        form_.installEventFilter(this);
        tickTimer_->installEventFilter(this);
        // Connected after the window's own handler, so this runs when the tick is over.
        ui.onTick(this, [this] {
            if (tickStart_ >= 0 && recording)
                ticks.push_back({tickStart_, MonotonicNs()});
            tickStart_ = -1;
        });
    }
    struct Span {
        std::int64_t from, to;
    };
    bool recording = false;
    std::vector<std::int64_t> captures;  // each record's sample command leaving the line thread
    std::vector<std::int64_t> repaints;  // the window's repaint requests
    std::vector<Span> ticks;             // display ticks during the run
    std::vector<Span> steps;             // capture steps: none are seen on the window's thread
    std::vector<Span> paints;            // repaints during the run

    // The send times the run kept, on CLOCK_MONOTONIC (the steady clock).
    void takeSentTimes(const lumetra::ModuleState& state)
    {
        const std::int64_t originNs =
            std::chrono::duration_cast<std::chrono::nanoseconds>(state.RunOrigin.time_since_epoch()).count();
        captures.clear();
        for (int i = 1; i <= state.CurrentRun.count(); ++i)
            if (state.CurrentRun.sentUs(i) != lumetra::NoSentTime)
                captures.push_back(originNs + state.CurrentRun.sentUs(i) * 1000);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!recording)
            return false;
        if (watched == &form_ && event->type() == QEvent::UpdateRequest) {
            repaints.push_back(MonotonicNs());
            paints.push_back(Timed(event));
            return true;
        }
        if (watched == tickTimer_ && event->type() == QEvent::Timer)
            tickStart_ = MonotonicNs();
        return false;
    }

private:
    Span Timed(QEvent* event)
    {
        const std::int64_t from = MonotonicNs();
        static_cast<QObject&>(form_).event(event);
        return {from, MonotonicNs()};
    }

    TForm1& form_;
    QTimer* tickTimer_;
    std::int64_t tickStart_ = -1;
};

// The reference loop: what a bare program on this machine achieves. Notes
// when it sent each command; returns false when the device could not be opened.
bool ReferenceLoop(const QString& device, int count, std::vector<std::int64_t>& sent)
{
    LoopTimes times;
    const bool opened = ExchangeLoop(device, count, PeriodNs, times);
    sent = std::move(times.sent);
    return opened;
}

struct Timing {
    int requests = 0;
    double meanErrorPct = 0.0;  // of the mean period against 10 ms
    double p99DevMs = 0.0;      // 99th percentile of |period - 10 ms|
    double maxDevMs = 0.0;
    double minGapMs = 0.0;
    double lengthErrorMs = 0.0;  // first to last request against (requests - 1) periods
    double offOver1MsPct = 0.0;  // share of periods off by more than 1 ms
};

Timing Analyse(const std::vector<std::int64_t>& times)
{
    Timing t;
    t.requests = static_cast<int>(times.size());
    if (times.size() < 2)
        return t;
    std::vector<double> deviations;
    double minGap = 1e9;
    int over = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double period = static_cast<double>(times[i] - times[i - 1]) / 1e6;
        const double dev = std::abs(period - PeriodMs);
        deviations.push_back(dev);
        minGap = std::min(minGap, period);
        if (dev > 1.0)
            ++over;
    }
    const double periods = static_cast<double>(times.size() - 1);
    const double span = static_cast<double>(times.back() - times.front()) / 1e6;
    t.lengthErrorMs = span - periods * PeriodMs;
    t.meanErrorPct = t.lengthErrorMs / (periods * PeriodMs) * 100.0;
    t.p99DevMs = Percentile(deviations, 0.99);
    t.maxDevMs = *std::max_element(deviations.begin(), deviations.end());
    t.minGapMs = minGap;
    t.offOver1MsPct = 100.0 * over / periods;
    return t;
}

QString Describe(const Timing& t)
{
    return QStringLiteral("%1 requests, mean period %2 %, p99 |dev| %3 ms, max |dev| %4 ms, min gap %5 ms, "
                          "length %6 ms, %7 % of periods off by > 1 ms")
        .arg(t.requests)
        .arg(Signed(t.meanErrorPct, 4), Fixed(t.p99DevMs, 2), Fixed(t.maxDevMs, 2), Fixed(t.minGapMs, 2),
             Signed(t.lengthErrorMs, 2), Fixed(t.offOver1MsPct, 2));
}

void PrintRows(const QString& scenario, const Timing& lum, const Timing& ref, int expectedRequests)
{
    const QString s = QStringLiteral("capture, %1: ").arg(scenario);
    Row(s + QStringLiteral("sample requests seen"), QString::number(lum.requests), QString::number(expectedRequests),
        lum.requests == expectedRequests, QString::number(ref.requests));
    Row(s + QStringLiteral("mean period error"), Signed(lum.meanErrorPct, 4) + QStringLiteral(" %"),
        QStringLiteral("within +/-0.1 %"), std::abs(lum.meanErrorPct) <= 0.1,
        Signed(ref.meanErrorPct, 4) + QStringLiteral(" %"));
    Row(s + QStringLiteral("p99 |period - 10 ms|"), Fixed(lum.p99DevMs, 2) + QStringLiteral(" ms"),
        QStringLiteral("<= 1 ms"), lum.p99DevMs <= 1.0, Fixed(ref.p99DevMs, 2) + QStringLiteral(" ms"));
    Row(s + QStringLiteral("smallest gap"), Fixed(lum.minGapMs, 2) + QStringLiteral(" ms"),
        QStringLiteral(">= 5 ms"), lum.minGapMs >= 5.0, Fixed(ref.minGapMs, 2) + QStringLiteral(" ms"));
    Row(s + QStringLiteral("total length error"), Signed(lum.lengthErrorMs, 2) + QStringLiteral(" ms"),
        QStringLiteral("<= 20 ms"), std::abs(lum.lengthErrorMs) <= 20.0,
        Signed(ref.lengthErrorMs, 2) + QStringLiteral(" ms"));
    InfoRow(s + QStringLiteral("periods off by > 1 ms"), Fixed(lum.offOver1MsPct, 2) + QStringLiteral(" %"),
            Fixed(ref.offOver1MsPct, 2) + QStringLiteral(" %"));
}

// Where lateness comes from: the line thread sending late (it woke late at
// the deadline, or an earlier step or call held it), or the way from the
// line thread to the board (send, pty, the board's own wake-up). `reference` are
// the reference loop's send times, to tell stalls of the whole machine.
void ExplainLateness(const Watcher& w, const std::vector<std::int64_t>& requests,
                     const std::vector<std::int64_t>& reference)
{
    const std::vector<std::int64_t>& at = w.captures;
    if (at.size() < 2)
        return;
    std::vector<double> late(at.size(), 0.0);  // period before each request beyond 10 ms
    for (std::size_t k = 1; k < at.size(); ++k)
        late[k] = static_cast<double>(at[k] - at[k - 1] - PeriodNs) / 1e6;
    const long periods = std::lround(static_cast<double>(at.back() - at.front()) / static_cast<double>(PeriodNs));
    out() << "  periods the capture timer left out after falling behind: " << periods - long(at.size() - 1)
          << Qt::endl;
    std::vector<double> transit;  // request reaching the window -> board log, ms
    for (std::size_t k = 0; k < std::min(at.size(), requests.size()); ++k)
        transit.push_back(static_cast<double>(requests[k] - at[k]) / 1e6);
    out() << "  line thread -> board log: p50 " << Fixed(Percentile(transit, 0.5), 2) << " ms, p99 "
          << Fixed(Percentile(transit, 0.99), 2) << " ms, max "
          << Fixed(*std::max_element(transit.begin(), transit.end()), 2) << " ms" << Qt::endl;
    std::vector<double> tickMs;
    for (const auto& t : w.ticks)
        tickMs.push_back(static_cast<double>(t.to - t.from) / 1e6);
    if (!tickMs.empty())
        out() << "  display ticks during the run: " << tickMs.size() << ", p50 " << Fixed(Percentile(tickMs, 0.5), 2)
              << " ms, max " << Fixed(*std::max_element(tickMs.begin(), tickMs.end()), 2) << " ms; "
              << w.repaints.size() << " repaints" << Qt::endl;

    auto spanSummary = [](const std::vector<Watcher::Span>& spans) {
        std::vector<double> ms;
        for (const auto& t : spans)
            ms.push_back(static_cast<double>(t.to - t.from) / 1e6);
        if (ms.empty())
            return QStringLiteral("none");
        return QStringLiteral("%1, p50 %2 ms, p99 %3 ms, max %4 ms")
            .arg(ms.size())
            .arg(Fixed(Percentile(ms, 0.5), 2), Fixed(Percentile(ms, 0.99), 2),
                 Fixed(*std::max_element(ms.begin(), ms.end()), 2));
    };
    out() << "  capture steps: " << spanSummary(w.steps) << "; repaints: " << spanSummary(w.paints) << Qt::endl;

    // The latest few requests, with what the window and the reference loop did just before.
    std::vector<std::size_t> order(at.size() - 1);
    std::iota(order.begin(), order.end(), std::size_t(1));
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return late[x] > late[y]; });
    constexpr std::int64_t Window = 50 * 1000000;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, order.size()); ++i) {
        const std::size_t k = order[i];
        QString before;
        auto busy = [&](const std::vector<Watcher::Span>& spans, const char* what) {
            for (const auto& t : spans)
                if (t.from < at[k] && at[k] - t.from < PeriodNs + PeriodNs / 2)
                    before += QStringLiteral(" %1 of %2 ms ending %3 ms before;")
                                  .arg(QLatin1String(what), Fixed(static_cast<double>(t.to - t.from) / 1e6, 2),
                                       Fixed(static_cast<double>(at[k] - t.to) / 1e6, 2));
        };
        busy(w.steps, "a capture step");
        busy(w.ticks, "a tick");
        busy(w.paints, "a repaint");
        double referenceLate = 0.0;
        for (std::size_t r = 1; r < reference.size(); ++r)
            if (reference[r] <= at[k] + PeriodNs && at[k] - reference[r] < Window)
                referenceLate = std::max(referenceLate,
                                         static_cast<double>(reference[r] - reference[r - 1] - PeriodNs) / 1e6);
        out() << "  request " << k + 1 << " was sent " << Fixed(late[k], 2)
              << " ms late against the one before";
        if (k < transit.size())
            out() << ", the board saw it " << Fixed(transit[k], 2) << " ms later";
        out() << "; the reference loop's latest send within 50 ms: " << Fixed(referenceLate, 2) << " ms late;"
              << (before.isEmpty() ? QStringLiteral(" the window was idle for 15 ms before") : before) << Qt::endl;
    }
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

enum class Scenario { Quiet, Journal, Flite, Slow, Busy, Trigger, Stall, View };

constexpr int TriggerCode = 250;
constexpr int PreTriggerRecords = 100;
constexpr int StallRecord = 1000;
constexpr int StallMs = 60;

QString Name(Scenario s)
{
    switch (s) {
    case Scenario::Quiet: return QStringLiteral("quiet");
    case Scenario::Journal: return QStringLiteral("quiet, run journal kept");
    case Scenario::Flite: return QStringLiteral("speaker busy (flite)");
    case Scenario::Slow: return QStringLiteral("speaker busy (fake, 5 s/phrase)");
    case Scenario::Busy: return QStringLiteral("other core busy");
    case Scenario::Trigger: return QStringLiteral("trigger armed, then the run");
    case Scenario::Stall: return QStringLiteral("line thread held 60 ms");
    case Scenario::View: return QStringLiteral("run view open, following");
    }
    return {};
}

bool RunScenario(Scenario scenario, const QTemporaryDir& dir)
{
    out() << "== " << Name(scenario) << Qt::endl;
    const QString linkA = dir.filePath(QStringLiteral("board"));
    const QString linkB = dir.filePath(QStringLiteral("reference"));
    const QString logA = dir.filePath(QStringLiteral("board.log"));
    const QString logB = dir.filePath(QStringLiteral("reference.log"));
    QFile::remove(logA);
    QFile::remove(logB);

    BoardSim board(linkA, logA);
    BoardSim reference(linkB, logB);
    const bool boardReady = board.start({QStringLiteral("--ch1"), QStringLiteral("sine:2000:100:128"),
                                         QStringLiteral("--ch2"), QStringLiteral("ramp:3000"), QStringLiteral("--ch3"),
                                         QStringLiteral("const:128"), QStringLiteral("--ch4"), QStringLiteral("seq")});
    const bool referenceReady = reference.start({});
    if (!boardReady || !referenceReady) {
        out() << "the simulated boards did not start" << Qt::endl;
        return false;
    }
    qputenv("LUMETRA_COM1", QFile::encodeName(linkA));

    std::unique_ptr<lumetra::Speaker> speakerOwned;
    if (scenario == Scenario::Slow)
        speakerOwned = std::make_unique<SlowSpeaker>(5000);
    else
        speakerOwned = std::make_unique<lumetra::TtsSpeaker>(QStringList{QStringLiteral("flite")});
    lumetra::Speaker* speaker = speakerOwned.get();
    int spoken = 0;
    int failed = 0;
    QObject::connect(speaker, &lumetra::Speaker::spoke, speaker, [&spoken] { ++spoken; });
    QObject::connect(speaker, &lumetra::Speaker::failed, speaker, [&failed] { ++failed; });

    RealLineWindow window;
    if (scenario == Scenario::Journal)
        window.journalFolder = dir.filePath(QStringLiteral("journal"));
    window.make(std::move(speakerOwned));
    window.form->show();
    TForm1& form = *window.form;
    WindowDriver ui = window.ui();
    if (!window.chooseComAndWaitForLink(1)) {
        out() << "the link did not come up: " << ui.linkText() << Qt::endl;
        return false;
    }
    ui.setIntervalMs(PeriodMs);
    ui.setRecordCount(Records);
    if (form.state().interval.IntervalMs != PeriodMs || form.state().interval.RecordCount != Records) {
        out() << "the up-downs did not set 10 ms and 2000 records" << Qt::endl;
        return false;
    }

    // Speech all through the run: the spoken value and a tripped HI alarm as
    // the program makes them, and a phrase whenever the speaker falls idle.
    const bool speaking = scenario == Scenario::Flite || scenario == Scenario::Slow;
    QTimer feeder;
    int fed = 0;
    if (speaking) {
        ui.speakChannel1(true);
        ui.setHi(QStringLiteral("0.5"));
        RunFor(1000);
        QObject::connect(&feeder, &QTimer::timeout, speaker, [speaker, &fed] {
            if (!speaker->isBusy() && speaker->say({QStringLiteral("channel 1 is above the alarm level")}))
                ++fed;
        });
        feeder.start(50);
    }

    // Keeps a core busy from outside this process, so that its processor time stays apart.
    QProcess spinner;
    if (scenario == Scenario::Busy) {
        spinner.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        spinner.waitForStarted(5000);
    }

    const int spokenBefore = spoken;
    const int failedBefore = failed;
    bool referenceOpened = false;
    std::vector<std::int64_t> referenceSent;
    referenceSent.reserve(Records);
    std::thread referenceLoop([&] { referenceOpened = ReferenceLoop(linkB, Records, referenceSent); });

    Watcher watcher(ui);
    watcher.recording = true;
    if (scenario == Scenario::Trigger) {
        lumetra::TriggerSetting trigger;
        trigger.on = true;
        trigger.channel = 4;
        trigger.level = lumetra::ShownValue(TriggerCode, form.state().calibration.CalFactor, lumetra::Unit::Volt);
        trigger.preTriggerRecords = PreTriggerRecords;
        ui.setTrigger(trigger);
    }
    if (scenario == Scenario::Stall && window.timedLine) {
        window.timedLine->stallMs = StallMs;
        window.timedLine->stallAtRecord = StallRecord;
    }
    const double cpuFrom = CpuSeconds();
    const std::int64_t recAt = MonotonicNs();
    ui.rec();
    std::unique_ptr<ViewProbe> probe;
    if (scenario == Scenario::View) {
        ui.doubleClickPlot();  // the run view, following the run
        if (form.runView())
            probe = std::make_unique<ViewProbe>(*form.runView());
    }
    const bool finished = RunUntil([&form] { return form.state().CaptureDone || !form.state().Recording; },
                                   Records * PeriodMs * 3);
    if (probe)
        probe->stop();
    const std::int64_t doneAt = MonotonicNs();
    const double cpu = CpuSeconds() - cpuFrom;
    watcher.recording = false;
    referenceLoop.join();
    feeder.stop();
    if (spinner.state() != QProcess::NotRunning) {
        spinner.kill();
        spinner.waitForFinished(5000);
    }
    board.stop();
    reference.stop();

    if (!finished || !referenceOpened) {
        out() << (finished ? "the reference loop could not open its board" : "the run did not finish")
              << Qt::endl;
        return false;
    }
    const std::vector<std::int64_t> requests = CommandTimes(board.commands(), lumetra::SampleCommand, recAt, doneAt);
    const Timing lum = Analyse(requests);
    const Timing ref = Analyse(CommandTimes(reference.commands(), lumetra::SampleCommand, 0, std::numeric_limits<std::int64_t>::max()));
    out() << "  run took " << Fixed(static_cast<double>(doneAt - recAt) / 1e9, 3) << " s; this process used "
          << Fixed(100.0 * cpu / (static_cast<double>(doneAt - recAt) / 1e9), 1)
          << " % of a core meanwhile (window, speaker, reference loop)" << Qt::endl;
    out() << "  Lumetra:   " << Describe(lum) << Qt::endl;
    out() << "  reference: " << Describe(ref) << Qt::endl;
    if (speaking)
        out() << "  speaker during the run: " << fed << " phrases fed, " << spoken - spokenBefore
              << " spoken to the end, " << failed - failedBefore << " failures" << Qt::endl;
    watcher.takeSentTimes(form.state());
    ExplainLateness(watcher, requests, referenceSent);
    // The same timing seen at the sending end: when the line thread sent each
    // sample command, and the reference loop's own send times.
    const Timing lumSender = Analyse(watcher.captures);
    const Timing refSender = Analyse(referenceSent);
    out() << "  at the sender, Lumetra:   " << Describe(lumSender) << Qt::endl;
    out() << "  at the sender, reference: " << Describe(refSender) << Qt::endl;
    int expected = Records;
    if (scenario == Scenario::Trigger) {
        // Channel 4 counts the board's readings: the samples taken while
        // waiting lie between record 0 (the last live reading) and the trigger record.
        const lumetra::Run& run = form.state().CurrentRun;
        const int triggerRecord = run.trigger().record;
        const int waited = (run.record(triggerRecord).Ch4 - run.record(0).Ch4 - 1 + 256) % 256;
        expected = waited + 1 + (Records - triggerRecord);
        out() << "  trigger record " << triggerRecord << ", " << waited << " samples taken while waiting" << Qt::endl;
    }
    PrintRows(Name(scenario), lum, ref, expected);
    if (scenario == Scenario::Stall) {
        // The planned length is the clock's: the last record's command is due
        // Records periods after the run's origin, whatever happened on the way.
        const lumetra::Run& run = form.state().CurrentRun;
        const double lastSentMs = static_cast<double>(run.sentUs(run.count())) / 1000.0;
        const double lateMs = lastSentMs - Records * PeriodMs;
        out() << "  last record sent " << Fixed(lastSentMs, 2) << " ms after the origin (planned "
              << Records * PeriodMs << " ms), " << run.recordsWithoutWholeReply() << " records marked" << Qt::endl;
        Row(QStringLiteral("capture, %1: last record against the plan").arg(Name(scenario)),
            Signed(lateMs, 2) + QStringLiteral(" ms"), QStringLiteral("within one period"),
            lateMs >= 0.0 && lateMs <= PeriodMs, QStringLiteral("-"));
        InfoRow(QStringLiteral("capture, %1: records marked").arg(Name(scenario)),
                QString::number(run.recordsWithoutWholeReply()), QStringLiteral("0"));
    }
    if (scenario == Scenario::Journal) {
        // The journal as the next start would read it, and how often it was flushed to the device.
        QFile journal(window.form->runKeeper().journalPath());
        const lumetra::Salvaged<lumetra::JournalReading> read =
            lumetra::ReadRunJournal(journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray());
        const lumetra::JournalReading reading = read ? read.value() : lumetra::JournalReading{};
        out() << "  run journal: " << journal.size() << " bytes, " << reading.recordCount << " records, "
              << window.form->runKeeper().flushes() << " flushes to the device" << Qt::endl;
        Row(QStringLiteral("capture, %1: records in the journal").arg(Name(scenario)),
            QString::number(reading.recordCount), QString::number(Records), reading.recordCount == Records,
            QStringLiteral("-"));
        InfoRow(QStringLiteral("capture, %1: flushes to the device").arg(Name(scenario)),
                QString::number(window.form->runKeeper().flushes()),
                QStringLiteral("<= %1 (one a second)").arg(Records * PeriodMs / 1000 + 2));
    }
    if (scenario == Scenario::View) {
        const std::vector<double>& ms = probe ? probe->readoutMs() : std::vector<double>{};
        // The tick that ends the run hands the view its last records.
        RunUntil([&form] { return form.runView() && form.runView()->run().count() == Records; }, 2000);
        const int viewed = form.runView() ? form.runView()->run().count() : 0;
        out() << "  the view: " << viewed << " records at the end; " << ms.size() << " mouse moves" << Qt::endl;
        if (!ms.empty()) {
            const double p99 = Percentile(ms, 0.99);
            const double worst = *std::max_element(ms.begin(), ms.end());
            out() << "  readout step: median " << Fixed(Percentile(ms, 0.5), 2) << " ms, p99 " << Fixed(p99, 2)
                  << " ms, max " << Fixed(worst, 2) << " ms" << Qt::endl;
            Row(QStringLiteral("capture, %1: readout step p99").arg(Name(scenario)), Fixed(p99, 2) + QStringLiteral(" ms"),
                QStringLiteral("<= 16 ms"), p99 <= 16.0, QStringLiteral("-"));
        }
        if (!watcher.ticks.empty()) {
            std::vector<double> tickMs;
            for (const auto& t : watcher.ticks)
                tickMs.push_back(static_cast<double>(t.to - t.from) / 1e6);
            InfoRow(QStringLiteral("capture, %1: display tick p99 (the view grown in it)").arg(Name(scenario)),
                    Fixed(Percentile(tickMs, 0.99), 2) + QStringLiteral(" ms"));
        }
    }
    InfoRow(QStringLiteral("capture, %1: p99 |period - 10 ms| at the sender").arg(Name(scenario)),
            Fixed(lumSender.p99DevMs, 2) + QStringLiteral(" ms"), Fixed(refSender.p99DevMs, 2) + QStringLiteral(" ms"));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenByDefault();
    QApplication app(argc, argv);
    if (!HaveBoardProgram("bench_capture"))
        return 1;
    std::vector<Scenario> scenarios;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg == QStringLiteral("quiet"))
            scenarios.push_back(Scenario::Quiet);
        else if (arg == QStringLiteral("journal"))
            scenarios.push_back(Scenario::Journal);
        else if (arg == QStringLiteral("flite"))
            scenarios.push_back(Scenario::Flite);
        else if (arg == QStringLiteral("slow"))
            scenarios.push_back(Scenario::Slow);
        else if (arg == QStringLiteral("busy"))
            scenarios.push_back(Scenario::Busy);
        else if (arg == QStringLiteral("trigger"))
            scenarios.push_back(Scenario::Trigger);
        else if (arg == QStringLiteral("stall"))
            scenarios.push_back(Scenario::Stall);
        else if (arg == QStringLiteral("view"))
            scenarios.push_back(Scenario::View);
        else {
            out() << "usage: bench_capture [quiet] [journal] [flite] [slow] [busy] [trigger] [stall] [view]" << Qt::endl;
            return 2;
        }
    }
    if (scenarios.empty())
        scenarios = {Scenario::Quiet, Scenario::Journal, Scenario::Flite, Scenario::Slow, Scenario::Busy,
                     Scenario::Trigger, Scenario::Stall, Scenario::View};

    QTemporaryDir dir;
    out() << "Capture timing: " << Records << " records at " << PeriodMs
          << " ms through the window on the real serial line; sample commands as the board logged them,"
          << " beside the reference loop on a second board" << Qt::endl;
    int status = 0;
    for (Scenario s : scenarios)
        if (!RunScenario(s, dir))
            status = 1;
    return status;
}
