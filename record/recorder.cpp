#include "recorder.h"

#include "calibration_file.h"
#include "csv_export.h"
#include "start_time.h"
#include "viewed_run.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <ctime>

namespace lumetra {

namespace {

// A board that says nothing to this many polls in a row is not there.
constexpr int PollsBeforeGivingUp = 3;
// The live record for record 0 is not waited for longer than this after the
// run: STOP must end the program within a second.
constexpr int LastPollLimitMs = 600;
// REC comes this long plus one interval before the start time, in time for
// the line to be proven and the capture clock to be set.
constexpr qint64 StartLeadMs = 400;

double ProcessorSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

Recorder::Recorder(RecordOptions options, RecorderSeams seams, QObject* parent)
    : QObject(parent), options_(std::move(options)), seams_(std::move(seams))
{
    tickTimer_.setInterval(DisplayTickMs);
    closingLimit_.setSingleShot(true);
    closingLimit_.setInterval(LastPollLimitMs);
    connect(&closingLimit_, &QTimer::timeout, this, &Recorder::writeFiles);
    startTimer_.setSingleShot(true);
    startTimer_.setTimerType(Qt::PreciseTimer);
    connect(&startTimer_, &QTimer::timeout, this, &Recorder::beginRunAtStartTime);
}

Recorder::~Recorder()
{
    if (engine_)
        engine_->disconnect(this);
}

void Recorder::say(const QString& line)
{
    if (lineDrawn_) {
        seams_.writeError(QStringLiteral("\n"));
        lineDrawn_ = false;
    }
    seams_.writeError(line + QLatin1Char('\n'));
}

void Recorder::start()
{
    // The journal notes where the run was saved, for the window's list.
    for (QString* file : {&options_.output, &options_.csv})
        if (!file->isEmpty())
            *file = QFileInfo(*file).absoluteFilePath();
    if (!options_.calibration.isEmpty() && !QFileInfo(options_.calibration).isFile()) {
        finish(RecordExit::Usage, QStringLiteral("The calibration file %1 does not exist.")
                                      .arg(QDir::toNativeSeparators(options_.calibration)));
        return;
    }
    EngineSeams engineSeams;
    engineSeams.makeSerialLine = seams_.makeSerialLine;
    engineSeams.journalFolder = seams_.journalFolder;
    engineSeams.journalSeat = RunKeeper::Seat::Own;
    engineSeams.separator = seams_.separator;
    engine_ = std::make_unique<Engine>(std::move(engineSeams));
    connect(engine_.get(), &Engine::portOpened, this, &Recorder::onPortOpened);
    connect(engine_.get(), &Engine::ticked, this, &Recorder::onTicked);
    connect(engine_.get(), &Engine::noticeChanged, this, &Recorder::onNotice);
    // The last record is in: the run ends now rather than at the next tick.
    connect(engine_.get(), &Engine::runComplete, this, [this] { QTimer::singleShot(0, engine_.get(), &Engine::tick); });
    connect(engine_.get(), &Engine::triggered, this, [this] {
        runClock_.start();
        if (!options_.quiet)
            say(options_.startAt && !options_.trigger.on ? QStringLiteral("Started.") : QStringLiteral("Triggered."));
    });
    connect(&tickTimer_, &QTimer::timeout, engine_.get(), &Engine::tick);

    const QString calibrationProblem =
        engine_->start(options_.calibration.isEmpty() ? CalibrationFileName : options_.calibration);
    if (!calibrationProblem.isEmpty()) {
        // A file named on purpose must be right; the working folder's is
        // taken as the window takes it.
        if (!options_.calibration.isEmpty()) {
            finish(RecordExit::Usage, calibrationProblem);
            return;
        }
        say(calibrationProblem);
    }
    switch (engine_->keeper().slot()) {
    case RunKeeper::Slot::Failed:
        // The keeper's reason in the program's own words.
        say(QStringLiteral("No run journal is kept (%1). The run is kept only in the files it writes.")
                .arg(engine_->keeper().slotProblem()));
        break;
    case RunKeeper::Slot::Busy:
        say(QStringLiteral("No run journal is kept: %1 other recordings hold every journal slot of the data folder. "
                           "The run is kept only in the files it writes.")
                .arg(OwnJournalSlots));
        break;
    case RunKeeper::Slot::Off:
    case RunKeeper::Slot::Ours:
        break;
    }
    engine_->setUnit(options_.unit);
    const RecordInterval& interval = options_.interval;
    if (interval.milliseconds > 0) {
        engine_->setMinutes(0);
        engine_->setSeconds(0);
        engine_->setMilliseconds(interval.milliseconds);
    } else {
        engine_->setMinutes(interval.minutes);
        engine_->setSeconds(interval.seconds);
    }
    engine_->setRecordCount(options_.count);
    if (options_.trigger.on) {
        if (const std::optional<QString> problem = engine_->setTrigger(options_.trigger)) {
            finish(RecordExit::Usage, *problem);
            return;
        }
    }
    if (!options_.setupFile.isEmpty() && !options_.quiet)
        say(options_.setupTitle.isEmpty()
                ? QStringLiteral("Setup %1.").arg(QDir::toNativeSeparators(options_.setupFile))
                : QStringLiteral("Setup '%1' (%2).").arg(options_.setupTitle, QDir::toNativeSeparators(options_.setupFile)));
    stage_ = Stage::Opening;
    engine_->choosePort(seams_.portName);
}

qint64 Recorder::intervalMs() const
{
    const RecordInterval& i = options_.interval;
    return i.milliseconds > 0 ? i.milliseconds : qint64(i.minutes * 60 + i.seconds) * 1000;
}

void Recorder::watchStartTime()
{
    if (startTimer_.isActive())
        return;
    // With a trigger the run waits for it from the start time on; otherwise
    // the start time's sample is record 1, one interval after REC.
    const qint64 lead = options_.trigger.on ? 0 : intervalMs() + StartLeadMs;
    const qint64 untilRec = QDateTime::currentDateTime().msecsTo(*options_.startAt) - lead;
    // Timers are armed for the last stretch only: the display tick checks until then.
    if (untilRec <= 2 * DisplayTickMs)
        startTimer_.start(int(std::max<qint64>(untilRec, 0)));
}

void Recorder::beginRunAtStartTime()
{
    if (stage_ != Stage::Waiting)
        return;
    if (options_.trigger.on) {
        beginRun();
        return;
    }
    const qint64 untilStart = std::max<qint64>(QDateTime::currentDateTime().msecsTo(*options_.startAt), 0);
    Engine::StartAt at;
    at.firstRecord = std::chrono::steady_clock::now() + std::chrono::milliseconds(untilStart);
    at.description = StartTimeText(*options_.startAt);
    const Engine::RecOutcome outcome = engine_->rec(QDateTime::currentMSecsSinceEpoch() + untilStart, at);
    if (outcome == Engine::RecOutcome::LinkMissing) {
        finish(RecordExit::Port, engine_->notice());
        return;
    }
    if (outcome != Engine::RecOutcome::WaitingForTrigger) {
        finish(RecordExit::Usage, engine_->notice());
        return;
    }
    stage_ = Stage::Running;
}

void Recorder::onPortOpened()
{
    if (stage_ != Stage::Opening)
        return;
    if (!engine_->lineOpen()) {
        // The window's own sentence: the device, the cause, the remedy.
        finish(RecordExit::Port, engine_->portNotice());
        return;
    }
    stage_ = Stage::Linking;
    tickTimer_.start();
    engine_->tick();
}

void Recorder::onTicked(const TickReport& report)
{
    switch (stage_) {
    case Stage::Linking:
        if (!report.polled)
            return;
        if (engine_->linkMissing()) {
            if (++unansweredPolls_ >= PollsBeforeGivingUp)
                finish(RecordExit::Port, QStringLiteral("No board answers on %1 (%2).")
                                             .arg(seams_.portName, engine_->state().PortName));
            return;
        }
        if (options_.startAt) {
            stage_ = Stage::Waiting;
            if (!options_.quiet)
                say(QStringLiteral("The board answers. The run begins at %1 (in %2).")
                        .arg(StartTimeText(*options_.startAt),
                             WaitText(QDateTime::currentDateTime().msecsTo(*options_.startAt))));
            watchStartTime();
            return;
        }
        beginRun();
        return;
    case Stage::Waiting:
        // The link is watched as the window watches it: its notices are said.
        watchStartTime();
        return;
    case Stage::Running:
        showProgress();
        if (report.endOfRun)
            beginClosing(false);
        return;
    case Stage::Closing:
        if (report.polled)
            writeFiles();
        return;
    default:
        return;
    }
}

void Recorder::onNotice(const QString& text)
{
    if (text.isEmpty() || text == lastNotice_)
        return;
    const bool waitingBefore = lastNotice_.startsWith(QStringLiteral("Warte auf Trigger"));
    lastNotice_ = text;
    if (stage_ == Stage::Opening || stage_ == Stage::Done)
        return;  // a port that did not open is said once, as the refusal
    if (engine_->waitingForTrigger()) {
        // The waiting notice follows the signal ten times a second; the wait
        // for the start time was said already.
        if (options_.quiet || (options_.startAt && !options_.trigger.on))
            return;
        if (seams_.terminal) {
            seams_.writeError(QStringLiteral("\r") + text + QStringLiteral("\x1b[K"));
            lineDrawn_ = true;
        } else if (!waitingBefore) {
            say(text);
        }
        return;
    }
    say(text);
}

void Recorder::beginRun()
{
    const Engine::RecOutcome outcome = engine_->rec(QDateTime::currentMSecsSinceEpoch());
    if (outcome == Engine::RecOutcome::Started) {
        runClock_.start();
    } else if (outcome == Engine::RecOutcome::LinkMissing) {
        finish(RecordExit::Port, engine_->notice());
        return;
    } else if (outcome != Engine::RecOutcome::WaitingForTrigger) {
        finish(RecordExit::Usage, engine_->notice());
        return;
    }
    stage_ = Stage::Running;
}

RecordProgress Recorder::progress() const
{
    const ModuleState& state = engine_->state();
    RecordProgress p;
    p.count = options_.count;
    p.taken = std::min(state.CurrentRun.count(), p.count);
    p.marked = state.CurrentRun.recordsWithoutWholeReply();
    p.elapsedS = runClock_.isValid() ? runClock_.elapsed() / 1000 : 0;
    const RecordInterval& i = options_.interval;
    const qint64 intervalMs = i.milliseconds > 0 ? i.milliseconds : qint64(i.minutes * 60 + i.seconds) * 1000;
    p.remainingS = qint64(p.count - p.taken) * intervalMs / 1000;
    return p;
}

void Recorder::showProgress()
{
    if (options_.quiet || engine_->waitingForTrigger())
        return;
    const RecordProgress p = progress();
    if (seams_.terminal) {
        seams_.writeError(QStringLiteral("\r") + ProgressBarLine(p) + QStringLiteral("\x1b[K"));
        lineDrawn_ = true;
        return;
    }
    // Every tenth gets its line, also where one tick passed more than one.
    for (const int reached = TenthsReached(p.taken, p.count); tenthsShown_ < reached;)
        say(ProgressTenthLine(++tenthsShown_, p));
}

void Recorder::beginClosing(bool stopped)
{
    stoppedEarly_ = stopped;
    stage_ = Stage::Closing;
    // Record 0 is the live record when the run is saved, as in the window:
    // one more poll, which also comes after a record still under way at STOP.
    closingLimit_.start();
    QTimer::singleShot(0, engine_.get(), &Engine::tick);
}

void Recorder::stop()
{
    switch (stage_) {
    case Stage::Idle:
    case Stage::Opening:
    case Stage::Linking:
        finish(RecordExit::StoppedEarly, QStringLiteral("Stopped before the run began: no run."));
        return;
    case Stage::Waiting:
        finish(RecordExit::StoppedEarly, QStringLiteral("Stopped before the start time: no run."));
        return;
    case Stage::Running:
        if (engine_->waitingForTrigger()) {
            engine_->stop();  // its notice says that no run was taken
            finish(RecordExit::StoppedEarly);
            return;
        }
        if (engine_->state().Recording)
            engine_->stop();
        beginClosing(true);
        return;
    case Stage::Closing:
    case Stage::Done:
        return;
    }
}

void Recorder::writeFiles()
{
    if (stage_ != Stage::Closing)
        return;
    closingLimit_.stop();
    tickTimer_.stop();
    const RecordProgress p = progress();
    showProgress();  // the last figures: 100 % when complete
    bool written = true;
    if (!options_.output.isEmpty()) {
        const Written saved = engine_->save(options_.output);
        if (!saved.ok()) {
            say(saved.why());
            written = false;
        }
    }
    if (!options_.csv.isEmpty()) {
        const Written exported = WriteCsv(options_.csv, ViewedRunOf(engine_->state().CurrentRun), options_.csvStyle,
                                          CsvDecimalSeparator(options_.csvStyle));
        if (!exported.ok()) {
            say(exported.why());
            written = false;
        }
    }
    // The run leaves the screen, as with MONITOR: its journal is filed among
    // the kept runs, where the window lists it.
    engine_->monitor();
    if (!options_.quiet)
        say(RecordSummaryLine(p, stoppedEarly_, ProcessorSeconds()));
    finish(!written          ? RecordExit::NotWritten
           : stoppedEarly_   ? RecordExit::StoppedEarly
           : p.marked > 0    ? RecordExit::Marked
                             : RecordExit::Complete);
}

void Recorder::finish(RecordExit code, const QString& message)
{
    if (stage_ == Stage::Done)
        return;
    stage_ = Stage::Done;
    tickTimer_.stop();
    closingLimit_.stop();
    startTimer_.stop();
    if (!message.isEmpty())
        say(message);
    // From the event loop: the engine may be inside the call that got here.
    QTimer::singleShot(0, this, [this, code] { emit finished(ExitCode(code)); });
}

}  // namespace lumetra
