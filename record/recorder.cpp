#include "recorder.h"

#include "calibration_file.h"
#include "csv_export.h"
#include "output_guard.h"
#include "record_interval.h"
#include "record_reasons.h"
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
    for (QString* file : {&options_.output, &options_.csv})
        if (!file->isEmpty())
            *file = QFileInfo(*file).absoluteFilePath();
    // Each step says why the run cannot go on; the port opens only after all.
    std::optional<QString> why = refuseFilesInTheWay();
    if (!why)
        why = startEngine();
    if (!why)
        why = applySettings();
    if (why) {
        finish(RecordExit::Usage, *why);
        return;
    }
    stage_ = Stage::Opening;
    engine_->choosePort(seams_.portName);
}

// Before anything opens: a refused run touches nothing.
std::optional<QString> Recorder::refuseFilesInTheWay() const
{
    for (const auto& [file, option] : {std::pair{options_.output, QStringLiteral("output")},
                                       std::pair{options_.csv, QStringLiteral("csv")}}) {
        if (file.isEmpty())
            continue;
        if (std::optional<QString> why = OutputRefusal(file, option, options_.overwrite))
            return why;
    }
    if (!options_.calibration.isEmpty() && !QFileInfo(options_.calibration).isFile())
        return QStringLiteral("The calibration file %1 does not exist.").arg(QDir::toNativeSeparators(options_.calibration));
    return std::nullopt;
}

std::optional<QString> Recorder::startEngine()
{
    EngineSeams engineSeams;
    engineSeams.makeSerialLine = seams_.makeSerialLine;
    engineSeams.journalFolder = seams_.journalFolder;
    engineSeams.journalSeat = RunKeeper::Seat::Own;
    engineSeams.separator = seams_.separator;
    engine_ = std::make_unique<Engine>(std::move(engineSeams));
    connect(engine_.get(), &Engine::portOpened, this, &Recorder::onPortOpened);
    connect(engine_.get(), &Engine::ticked, this, &Recorder::onTicked);
    connect(engine_.get(), &Engine::noticeChanged, this, &Recorder::onNotice);
    connect(engine_.get(), &Engine::recordsTaken, this, &Recorder::onRecordsTaken);
    // The last record is in: the run ends now rather than at the next tick.
    connect(engine_.get(), &Engine::runComplete, this, [this] { QTimer::singleShot(0, engine_.get(), &Engine::tick); });
    connect(engine_.get(), &Engine::triggered, this, &Recorder::onTriggered);
    connect(&tickTimer_, &QTimer::timeout, engine_.get(), &Engine::tick);

    // Read only: the calibration file is the window's to write.
    const bool named = !options_.calibration.isEmpty();
    const QString file = named ? options_.calibration : CalibrationFileName;
    const QString problem = engine_->start(file, MissingCalibration::LeaveAbsent);
    if (!problem.isEmpty() && engine_->calibrationLoad()) {
        const QString why = CalibrationReason(file, *engine_->calibrationLoad(), named, engine_->state().calibration.CalFactor);
        // A file named on purpose must be right; the working folder's is
        // taken as the window takes it.
        if (named)
            return why;
        say(why);
    }
    const RunKeeper& keeper = engine_->keeper();
    const QString noJournal = NoJournalReason(keeper.slot(), keeper.slotTrouble(), keeper.folder());
    if (!noJournal.isEmpty())
        say(noJournal);
    return std::nullopt;
}

std::optional<QString> Recorder::applySettings()
{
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
    if (!options_.setupFile.isEmpty() && !options_.quiet)
        say(options_.setupTitle.isEmpty()
                ? QStringLiteral("Setup %1.").arg(QDir::toNativeSeparators(options_.setupFile))
                : QStringLiteral("Setup '%1' (%2).").arg(options_.setupTitle, QDir::toNativeSeparators(options_.setupFile)));
    if (!options_.trigger.on)
        return std::nullopt;
    // Judged by the engine's rules, worded for the command line.
    if (const std::optional<TriggerFault> fault = TriggerSettingFault(options_.trigger, engine_->triggerContext()))
        return TriggerRefusal(*fault);
    if (engine_->setTrigger(options_.trigger))
        return QStringLiteral("The trigger setting cannot be used.");
    return std::nullopt;
}

qint64 Recorder::intervalMs() const
{
    const RecordInterval& i = options_.interval;
    return RecordIntervalMs(i.milliseconds, i.minutes, i.seconds);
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
        finish(RecordExit::Port,
               NoBoardExitReason(seams_.portName, engine_->portReason().device, engine_->portReason()));
        return;
    }
    if (outcome != Engine::RecOutcome::WaitingForTrigger) {
        // The settings were judged at start(): this would be a fault of ours.
        finish(RecordExit::Usage, QStringLiteral("The run could not be started at the start time."));
        return;
    }
    stage_ = Stage::Running;
}

void Recorder::onPortOpened()
{
    if (stage_ != Stage::Opening)
        return;
    if (!engine_->lineOpen()) {
        const QString why = PortExitReason(engine_->portReason());
        finish(RecordExit::Port, why.isEmpty() ? QStringLiteral("Cannot open %1. The recorder exits.")
                                                     .arg(PortWithDevice(seams_.portName, QString()))
                                               : why);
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
            // An Arduino restarts when its port is opened: it is waited for.
            if (engine_->boardStarting()) {
                if (!boardStartSaid_)
                    say(BoardRestartingLine(seams_.portName));
                boardStartSaid_ = true;
                return;
            }
            // A device pulled out says so at once; silence gets a few polls.
            const PortReason& reason = engine_->portReason();
            if (reason.code == PortReason::Code::OpenFailed || ++unansweredPolls_ >= PollsBeforeGivingUp)
                finish(RecordExit::Port, NoBoardExitReason(seams_.portName, reason.device, reason));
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
        if (engine_->waitingForTrigger())
            showTriggerWait();
        else if (seams_.terminal)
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

// The notice line is the window's; of what it stands for the recorder says
// the port's trouble during the run and what the run keeper could not do.
void Recorder::onNotice()
{
    if (stage_ == Stage::Running || stage_ == Stage::Closing) {
        const PortReason& reason = engine_->portReason();
        if (reason.code != portReasonSaid_.code || reason.failure.systemError != portReasonSaid_.failure.systemError) {
            portReasonSaid_ = reason;
            const QString trouble = PortTroubleDuringRun(reason);
            if (!trouble.isEmpty())
                say(trouble);
        }
    }
    const QString& keep = engine_->keepNotice();
    if (keep != keepNoticeSaid_) {
        keepNoticeSaid_ = keep;
        const RunKeeper& keeper = engine_->keeper();
        if (!keeper.journalFailure().journal.isEmpty() && journalNoticeSaid_.isEmpty()) {
            journalNoticeSaid_ = keep;
            say(JournalFailedDuringRun(keeper.journalFailure()));
        } else if (!keeper.filingFailure().journal.isEmpty() && !keep.isEmpty()) {
            say(FilingFailedReason(keeper.filingFailure(), keeper.folder()));
        } else if (!keep.isEmpty() && keep != journalNoticeSaid_) {
            say(keep);  // anything else the keeper could not do, in its own words
        }
    }
}

void Recorder::onTriggered()
{
    runClock_.start();
    nameRun();
    if (options_.quiet)
        return;
    if (startsAtAMoment()) {
        say(QStringLiteral("Started."));
        return;
    }
    const int kept = engine_->state().CurrentRun.trigger().record - 1;
    say(TriggeredLine(kept, options_.trigger.preTriggerRecords));
}

void Recorder::beginRun()
{
    const Engine::RecOutcome outcome = engine_->rec(QDateTime::currentMSecsSinceEpoch());
    switch (outcome) {
    case Engine::RecOutcome::Started:
        runClock_.start();
        nameRun();
        break;
    case Engine::RecOutcome::WaitingForTrigger:
        showTriggerWait();
        break;
    case Engine::RecOutcome::LinkMissing:
        finish(RecordExit::Port,
               NoBoardExitReason(seams_.portName, engine_->portReason().device, engine_->portReason()));
        return;
    case Engine::RecOutcome::Ignored:
    case Engine::RecOutcome::NoInterval:
    case Engine::RecOutcome::LetGoFirst:
    case Engine::RecOutcome::TriggerRefused:
        // The settings were judged at start(): this would be a fault of ours.
        finish(RecordExit::Usage, QStringLiteral("The run could not be started with these settings."));
        return;
    }
    stage_ = Stage::Running;
}

void Recorder::nameRun()
{
    if (options_.label.isEmpty())
        return;
    const Outcome named = engine_->labelShownRun(options_.label);
    if (!named.ok())
        say(named.why());
}

void Recorder::mark(const QString& text)
{
    if (stage_ != Stage::Running)
        return;
    const std::optional<int> record = engine_->markNewestRecord(text);
    if (record && !options_.quiet)
        say(text.isEmpty() ? QStringLiteral("Marker at record %1.").arg(*record)
                           : QStringLiteral("Marker at record %1: %2").arg(*record).arg(text));
}

RecordProgress Recorder::progress() const
{
    const ModuleState& state = engine_->state();
    RecordProgress p;
    p.count = options_.count;
    p.taken = std::min(state.CurrentRun.count(), p.count);
    p.marked = state.CurrentRun.recordsWithoutWholeReply();
    p.elapsedS = runClock_.isValid() ? runClock_.elapsed() / 1000 : 0;
    p.remainingS = qint64(p.count - p.taken) * intervalMs() / 1000;
    return p;
}

// On a terminal: the bar, redrawn at each tick.
void Recorder::showProgress()
{
    if (options_.quiet || engine_->waitingForTrigger())
        return;
    seams_.writeError(QStringLiteral("\r") + ProgressBarLine(progress()) + QStringLiteral("\x1b[K"));
    lineDrawn_ = true;
}

// Elsewhere: a line each time the records reach another tenth.
void Recorder::onRecordsTaken(int taken)
{
    if (options_.quiet || seams_.terminal || stage_ != Stage::Running)
        return;
    if (const std::optional<int> tenth = TenthDue(tenthsShown_, std::min(taken, options_.count), options_.count)) {
        tenthsShown_ = *tenth;
        say(ProgressTenthLine(*tenth, progress()));
    }
}

// The wait for the trigger on a line of its own, at most once a second: on a
// terminal redrawn in place, elsewhere a new line when the reading changed.
void Recorder::showTriggerWait()
{
    // The wait for a start time was said when the board first answered.
    if (startsAtAMoment())
        return;
    if (options_.quiet || (waitLineClock_.isValid() && waitLineClock_.elapsed() < 1000))
        return;
    const QString line = TriggerWaitLine(options_.trigger, options_.unit, engine_->state().calibration.CalFactor,
                                         engine_->shownRecord());
    if (seams_.terminal) {
        seams_.writeError(QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
        lineDrawn_ = true;
    } else if (line != waitLineSaid_) {
        say(line);
    }
    waitLineSaid_ = line;
    waitLineClock_.start();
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
        // A run that ended by itself meanwhile is closed all the same.
        if (engine_->stop() == Engine::StopOutcome::NoRun) {
            finish(RecordExit::StoppedEarly, QStringLiteral("Stopped before the trigger: no run was taken."));
            return;
        }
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
    if (seams_.terminal)
        showProgress();  // the last figures: the bar full when complete
    bool written = true;
    if (!options_.output.isEmpty()) {
        const Outcome saved = engine_->save(options_.output);
        if (saved.ok())
            written_ << options_.output;
        else {
            say(FileNotWrittenReason(QStringLiteral("output"), options_.output, saved));
            written = false;
        }
    }
    if (!options_.csv.isEmpty()) {
        const Outcome exported = WriteCsv(options_.csv, ViewedRunOf(engine_->state().CurrentRun), options_.csvStyle,
                                          CsvDecimalSeparator(options_.csvStyle));
        if (exported.ok())
            written_ << options_.csv;
        else {
            say(FileNotWrittenReason(QStringLiteral("csv"), options_.csv, exported));
            written = false;
        }
    }
    // The run leaves the screen, as with MONITOR: its journal is filed among
    // the kept runs, where the window lists it.
    engine_->monitor();
    if (!options_.quiet) {
        RunWhereabouts where;
        where.written = written_;
        where.outputAsked = !options_.output.isEmpty();
        const RunKeeper::FilingFailure& filing = engine_->keeper().filingFailure();
        where.keptRun = filing.journal.isEmpty() ? engine_->lastFiledRun() : filing.journal;
        where.keepingFailed = where.keptRun.isEmpty() && engine_->keeper().slot() == RunKeeper::Slot::Ours
                              && !keepNoticeSaid_.isEmpty();
        where.keptInPart = !journalNoticeSaid_.isEmpty();
        say(ClosingLine(p, stoppedEarly_, ProcessorSeconds(), where));
    }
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
