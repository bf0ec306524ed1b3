// The engine's life, the port and the display tick.
#include "engine.h"

#include "calibration_file.h"
#include "demo_pattern.h"
#include "line_worker.h"
#include "link_status.h"
#include "notice_line.h"
#include "number_format.h"
#include "open_failure.h"
#include "port_reason.h"
#include "recording.h"
#include "reply_delay.h"
#include "shown_run_text.h"
#include "usb_board.h"
#include "speaker.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace lumetra {

Engine::Engine(EngineSeams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), sep_(seams_.separator), announcer_(seams_.speaker)
{
    qRegisterMetaType<TickReport>();
    LineWorker::Replies replies;
    replies.opened = [this](const OpenReport& r) { onOpened(r); };
    replies.polled = [this](const PollReport& r) { onPolled(r); };
    replies.recordsTaken = [this](const RecordBatch& b) { onRecords(b); };
    replies.shotTaken = [this](const ShotReport& r) { onShot(r); };
    line_ = new LineWorker(seams_.makeSerialLine, new CallInbox(this), std::move(replies));
    if (seams_.lineThread) {
        lineThread_.setObjectName(QStringLiteral("Lumetra line"));
        line_->moveToThread(&lineThread_);
        // The worker goes on its own thread, once that thread's loop ends.
        connect(&lineThread_, &QThread::finished, line_, &QObject::deleteLater);
        // Waits until the line thread has made its event dispatcher, under a
        // lock of ours: Qt's own hand-over is invisible to the race checker,
        // which then takes the first call posted there for a race on it.
        std::mutex mutex;
        std::condition_variable startedChanged;
        bool started = false;
        const QMetaObject::Connection once = connect(
            &lineThread_, &QThread::started, this,
            [&mutex, &startedChanged, &started] {
                std::lock_guard<std::mutex> lock(mutex);
                started = true;
                startedChanged.notify_one();
            },
            Qt::DirectConnection);
        lineThread_.start(QThread::TimeCriticalPriority);
        {
            std::unique_lock<std::mutex> lock(mutex);
            startedChanged.wait(lock, [&started] { return started; });
        }
        disconnect(once);
    }
    if (seams_.speaker) {
        // Queued: said from the event loop, never from inside the speaker's call.
        connect(seams_.speaker, &Speaker::failed, this, &Engine::onSpeechFailed, Qt::QueuedConnection);
        connect(seams_.speaker, &Speaker::spoke, this, &Engine::onSpoke, Qt::QueuedConnection);
    }
}

void Engine::onSpeechFailed(const QString& reason)
{
    if (!speechFailures_.noteFailure())
        return;
    speechNotice_ = SpeechUnavailableNotice(reason);
    refreshNotice();
}

void Engine::onSpoke()
{
    if (speechNotice_.isEmpty())
        return;
    speechNotice_.clear();
    refreshNotice();
}

void Engine::setSpeakValue(bool on)
{
    speakValue_ = on;
    if (on)
        speechFailures_.noteAsked();
}

Engine::~Engine()
{
    if (seams_.lineThread) {
        // The worker closes the line on its own thread; this thread waits
        // for it under a lock of ours, so that the race checker sees that
        // nothing the worker did comes after. No reply is sent after that.
        std::mutex mutex;
        std::condition_variable closedChanged;
        bool closed = false;
        LineWorker* line = line_;
        line->inbox().post([line, &mutex, &closedChanged, &closed] {
            line->close();
            std::lock_guard<std::mutex> lock(mutex);
            closed = true;
            closedChanged.notify_one();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            closedChanged.wait(lock, [&closed] { return closed; });
        }
        lineThread_.quit();
        lineThread_.wait();
    } else {
        delete line_;
    }
    line_ = nullptr;
}

void Engine::ask(std::function<void(LineWorker&)> call)
{
    LineWorker* line = line_;
    if (!seams_.lineThread) {
        call(*line);
        return;
    }
    line->inbox().post([line, call = std::move(call)] { call(*line); });
}

void Engine::enterPhase(RunPhase phase)
{
    const bool changed = phase != phase_;
    phase_ = phase;
    refreshShownRun();
    if (changed)
        emit phaseChanged(phase);
}

RunPhase Engine::livePhase() const
{
    return state_.PortClosed ? RunPhase::NoPort : RunPhase::Monitoring;
}

bool Engine::captureTimerRunning() const
{
    return line_->captureTimerRunning();
}

int Engine::recordBeingTaken() const
{
    return line_->recordBeingTaken();
}

bool Engine::finishedRunOnScreen() const
{
    return shownRun_ != ShownRun::None && state_.RunActive && !state_.Recording && !state_.CaptureDone
           && state_.CurrentRun.count() > 0;
}

const SampleRecord& Engine::shownRecord() const
{
    return waitingForTrigger_ ? waitingShown_ : ShownRecord(state_);
}

QString Engine::start(const QString& calibrationFile, MissingCalibration missing)
{
    FillDemoPattern(state_);
    // Taken before anything can start a run.
    keeper_ = std::make_unique<RunKeeper>(seams_.journalFolder, JournalReadLimit, seams_.journalSeat);
    refreshNotice();  // the first screen's
    const CalibrationLoad load = LoadCalibration(calibrationFile, state_, sep_, missing);
    calibrationLoad_ = load;
    if (load.factor)
        return QString();
    const QString shown = load.unusableText.isEmpty() ? QString() : tr(" („%1“)").arg(load.unusableText);
    return tr("Die Kalibrierdatei %1 ist nicht brauchbar: %2%3.\nLumetra rechnet mit dem eingebauten Faktor %4.")
        .arg(QDir::current().absoluteFilePath(calibrationFile), load.factor.why(), shown,
             FormatFixed(state_.calibration.CalFactor, 5, sep_));
}

// ---- the port ----

void Engine::choosePort(const QString& portName, const QString& problem)
{
    closeLine();
    portProblem_ = problem;
    state_.PortName = portName;
    state_.PortClosed = false;
    portEverChosen_ = true;
    linkMissing_ = false;
    boardStarting_ = false;
    startPollsLeft_ = 0;
    linkDevice_.clear();
    refusal_.clear();
    refreshNotice();
    ask([portName](LineWorker& line) { line.open(portName); });
    enterPhase(phase_ == RunPhase::NoPort ? RunPhase::Monitoring : phase_);
}

void Engine::closePort()
{
    closeLine();
    if (phase_ == RunPhase::Monitoring)
        enterPhase(RunPhase::NoPort);
}

void Engine::closeLine()
{
    if (state_.PortClosed)
        return;
    line_->cancelRun(runGeneration_++);
    pollOutstanding_ = false;
    ask([](LineWorker& line) { line.close(); });
    state_.PortClosed = true;
    lineOpen_ = false;
}

void Engine::onOpened(const OpenReport& report)
{
    startPollsLeft_ = report.open && ResetsWhenOpened(UsbBoardOf(report.usbId)) ? BoardStartPolls : 0;
    notePortState(report, -1);
    emit portOpened();
}

void Engine::notePortState(const OpenReport& line, int replyDelayMs)
{
    lineOpen_ = line.open && !state_.PortClosed;
    PortReason reason;
    reason.comName = state_.PortName;
    reason.device = line.device;
    if (!portProblem_.isEmpty()) {
        reason.code = PortReason::Code::Problem;
        reason.problem = portProblem_;
    } else if (!state_.PortClosed) {
        if (line.failure.failed()) {
            reason.code = PortReason::Code::OpenFailed;
            reason.failure = line.failure;
            if (line.failure.systemError == EBUSY)
                reason.holder = LockOwnerOf(line.failure.device);
        } else if (line.open) {
            // Pulled out, and the line has not noticed yet: say so already.
            if (QDir::isAbsolutePath(line.device) && !QFileInfo::exists(line.device)) {
                reason.code = PortReason::Code::OpenFailed;
                reason.failure = OpenFailure{line.device, ENOENT, QString()};
            } else if (replyDelayMs >= 0) {
                reason.code = PortReason::Code::RepliesDelayed;
                reason.replyDelayMs = replyDelayMs;
            }
        }
    }
    portReason_ = reason;
    portNotice_ = PortReasonNotice(reason);
    refreshNotice();
}

void Engine::setTriggerNotice(const QString& text)
{
    triggerNotice_ = text;
    refreshNotice();
}

void Engine::setSetupNotice(const QString& text)
{
    setupNotice_ = text;
    refreshNotice();
}

void Engine::setKeepNotice(const QString& text)
{
    keepNotice_ = text;
    refreshNotice();
}

QString Engine::notice() const
{
    NoticeParts parts;
    parts.port = portNotice_;
    parts.linkMissing = linkMissing_ && !state_.PortClosed;
    parts.boardStarting = boardStarting_;
    parts.comName = state_.PortName;
    parts.device = linkDevice_;
    parts.refusal = refusal_;
    parts.trigger = triggerNotice_;
    parts.keeper = keepNotice_;
    parts.speech = speechNotice_;
    parts.noPortChosen = seams_.sayChoosePort && !portEverChosen_;
    parts.setup = setupNotice_;
    return Notice(parts);
}

void Engine::refreshNotice()
{
    const QString text = notice();
    if (text == noticeSaid_)
        return;
    noticeSaid_ = text;
    emit noticeChanged(text);
}

QString Engine::shownRunText() const
{
    ShownRunFacts facts;
    facts.phase = phase();
    facts.source = shownRun_;
    facts.run = &state_.CurrentRun;
    facts.dataFile = shownRun_ == ShownRun::DataFile ? shownRunFile_ : QString();
    if (facts.phase == RunPhase::Finished)
        facts.saved = QuickCheck(state_.CurrentRun.savedFile());
    return ShownRunText(facts);
}

void Engine::refreshShownRun()
{
    const QString text = shownRunText();
    if (text == shownRunSaid_)
        return;
    shownRunSaid_ = text;
    emit shownRunChanged(text);
}

// ---- the display tick ----

void Engine::tick()
{
    if (!state_.Recording && !state_.PortClosed) {
        // A poll still under way (a slow line) is not asked for twice.
        if (pollOutstanding_)
            return;
        pollOutstanding_ = true;
        ask([](LineWorker& line) { line.poll(); });
        return;
    }
    continueTick(nullptr);
}

void Engine::onPolled(const PollReport& report)
{
    if (!pollOutstanding_)
        return;  // the port changed meanwhile
    pollOutstanding_ = false;
    continueTick(&report);
}

// The tick's later steps, in this order: later steps see what earlier ones
// wrote (the simulated channel 1 of the monitor trace is what the readouts,
// the spoken value and the alarms see).
void Engine::continueTick(const PollReport* poll)
{
    TickReport r;
    r.parametersFree = !state_.Recording;
    r.stopReleased = true;
    if (poll && !state_.Recording) {
        TakeLiveRecord(state_, poll->live);
        r.polled = true;
        r.linkCaption = LinkCaption(poll->link);
        r.singleShotBoard = poll->link.singleShotBoard;
        linkMissing_ = !poll->link.answered;
        boardStarting_ = linkMissing_ && startPollsLeft_ > 0;
        startPollsLeft_ = boardStarting_ ? startPollsLeft_ - 1 : 0;
        linkDevice_ = poll->line.device;
        if (!linkMissing_)
            refusal_.clear();  // a board answers: what REC could not do is past
        notePortState(poll->line, poll->replyDelayMs);
        const LinkDisplay shown = ApplyLinkResult(state_.link, poll->link, boardStarting_);
        r.linkVisible = shown.labelVisible;
        if (!shown.announce.isEmpty()) {
            announcer_.announce(Announcer::Kind::Link, {shown.announce});
            emit linkAnnounced(shown.announce);
        }
    }
    if (state_.Recording && !waitingForTrigger_ && state_.SampleIndex < state_.interval.RecordCount)
        r.progress = state_.SampleIndex;
    if (!state_.Recording && !state_.RunActive) {
        // Without a board, record 0's channel 1 is the simulated signal at the
        // position the trace steps to.
        const int x = StepMonitorTrace(state_);
        if (state_.link.DemoMode)
            SimulateLiveChannel1(state_, x);
        r.monitorStep = true;
        r.monitorX = x;
        r.live = state_.Samples[0];
    }
    r.recordingStep = state_.Recording && !waitingForTrigger_;

    if (waitingForTrigger_) {
        // The readouts and the notice's "jetzt" show the same sample, this tick's.
        waitingShown_ = latestWaiting_;
        refreshTriggerNotice();
    }
    // The end-of-run steps leave SampleIndex alone: every step below sees the shown record.
    const SampleRecord shown = shownRecord();
    r.shown = shown;
    if (state_.link.MonitorTickCount % 2 == 0 && speakValue_ && !state_.Recording)
        SpeakValue(state_.alarms, state_.calibration, shown.Ch1, sep_, announcer_);
    if (state_.CaptureDone) {
        FinishRun(state_);
        r.endOfRun = true;
    }
    r.topOfRange = AtTopOfRange(shown);
    if (state_.alarms.AlarmMode)
        r.alarmLatched = CheckAlarms(state_.alarms, state_.calibration, shown.Ch1, announcer_);
    enterPhase(r.endOfRun ? RunPhase::Finished : phase_);
    emit ticked(r);
}

// ---- parameters ----

IntervalView Engine::setMinutes(int position) { return SetMinutes(state_.interval, position); }
IntervalView Engine::setSeconds(int position) { return SetSeconds(state_.interval, position); }
IntervalView Engine::setMilliseconds(int position) { return SetMilliseconds(state_.interval, position); }

QString Engine::setRecordCount(int position)
{
    return SetRecordCountAndDuration(state_.interval, position);
}

QString Engine::plannedDuration()
{
    return UpdatePlannedDuration(state_.interval);
}

void Engine::setUnit(Unit unit)
{
    unit_ = unit;
    keeper_->unitChanged(unit);
    followSettings();
    emit alarmsChanged();
}

void Engine::stepCalibration(int position)
{
    CalibrationClick(state_.calibration, position);
    keeper_->factorChanged(state_.calibration.CalFactor);
    followSettings();
}

Outcome Engine::saveCalibration(const QString& calibrationFile) const
{
    return SaveCalibration(calibrationFile, state_, sep_);
}

void Engine::followSettings()
{
    // The run just taken is saved with what is in force; a run opened again
    // keeps its own factor and unit.
    if (shownRun_ == ShownRun::Own && (state_.RunActive || state_.Recording))
        RunSettingsChanged(state_, unit_);
}

// ---- alarms ----

void Engine::setThreshold(AlarmSide side, double volts)
{
    SetAlarmThreshold(state_.alarms, side, volts);
    emit alarmsChanged();
}

void Engine::clearAlarms()
{
    ClearAlarms(state_.alarms, announcer_);
    emit alarmsChanged();
}

void Engine::repeatAlarms()
{
    RepeatAlarms(state_.alarms, announcer_);
}

}  // namespace lumetra
