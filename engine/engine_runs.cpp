// Runs: REC and its capture steps, STOP, the single shot, MONITOR, SAVE, and
// the kept runs the keeper holds on disk.
#include "engine.h"

#include "caption_text.h"
#include "data_file.h"
#include "line_worker.h"
#include "notice_line.h"
#include "record_interval.h"
#include "recording.h"
#include "run_list_text.h"
#include "trigger_timeline.h"
#include "trigger_wait.h"

#include <QDir>
#include <QFileInfo>

namespace lumetra {

// Order matters here: refuseRec comes before anything changes, the previous own run is filed
// before BeginRun sets up the new one in state_, and the setup goes to the line worker only once
// its trigger or start moment is filled in.
Engine::RecOutcome Engine::rec(qint64 nowMsUtc, const std::optional<StartAt>& at, LetGo letGo)
{
    if (const std::optional<RecOutcome> refused = refuseRec(letGo))
        return *refused;
    fileAwayOwnRun();
    // From here state_.CurrentRun is the new run. If the old number stayed, a late batch of the
    // stopped run would be added to it by onRecords.
    stoppedGeneration_ = 0;
    ApplySlowModeRule(state_.interval);
    RunSetup setup;
    setup.plan = BeginRun(state_, unit_, nowMsUtc);
    waitingForMoment_.clear();
    const qint64 intervalMs = RecordIntervalMs(state_.interval.IntervalMs, state_.interval.IntervalMin, state_.interval.IntervalSec);
    // A start moment counts only while the trigger is off; with both given, the trigger decides.
    // Only the immediate start opens the journal here. The two waiting starts leave that to
    // onTriggerCame, so a wait broken off leaves nothing to keep.
    if (at && !trigger_.on)
        waitForMoment(*at, intervalMs, setup);
    else if (trigger_.on)
        waitForTrigger(intervalMs, setup);
    else
        journalRunBegun();
    triggerOutcome_.clear();
    refreshTriggerNotice();
    handRunToLine(std::move(setup));
    enterPhase(waitingForTrigger_ ? RunPhase::WaitingForTrigger : RunPhase::Recording);
    return waitingForTrigger_ ? RecOutcome::WaitingForTrigger : RecOutcome::Started;
}

// An empty result means REC may go on. The checks run in a fixed order and the first that fails
// decides. Old notices are cleared only after the interval, link and let-go checks have passed, so
// a LetGoFirst answer leaves them standing.
std::optional<Engine::RecOutcome> Engine::refuseRec(LetGo letGo)
{
    if (state_.Recording)
        return RecOutcome::Ignored;
    if (!HasValidInterval(state_))
        return RecOutcome::NoInterval;
    if (linkMissing_) {
        refusal_ = RecRefusedNotice(state_.PortName, !portNotice_.isEmpty());
        refreshNotice();
        return RecOutcome::LinkMissing;
    }
    if (letGo == LetGo::AskFirst && !letGoQuestion().isEmpty())
        return RecOutcome::LetGoFirst;
    refusal_.clear();
    setupNotice_.clear();  // the setup's word is past once a run begins
    refreshNotice();
    if (trigger_.on) {
        if (const std::optional<QString> problem = TriggerSettingProblem(trigger_, triggerContext())) {
            triggerOutcome_ = tr("REC startet nichts: ") + *problem;
            refreshTriggerNotice();
            return RecOutcome::TriggerRefused;
        }
    }
    return std::nullopt;
}

// A start at a set time uses the same waiting state as a trigger, with a slot in place of a level.
// What tells the two apart later, in waitingText and in stop, is that waitingForMoment_ is not
// empty.
void Engine::waitForMoment(const StartAt& at, qint64 intervalMs, RunSetup& setup)
{
    // The sample of slot 1, one interval after the clock's origin, is record 1.
    TriggerPlan plan;
    plan.atSlot = 1;
    plan.description = at.description;
    setup.trigger = plan;
    // The origin lies one interval before the wanted time: for a first record at 12:00:00 and an
    // interval of 10 s it is 11:59:50, and slot 1 then falls on 12:00:00.
    setup.clockOrigin = at.firstRecord - std::chrono::milliseconds(intervalMs);
    waitingForTrigger_ = true;
    waitingForMoment_ = at.description;
    latestWaiting_ = state_.Samples[0];
    shownRun_ = ShownRun::None;
    shownRunFile_.clear();
}

void Engine::waitForTrigger(qint64 intervalMs, RunSetup& setup)
{
    // Nothing is kept until the trigger: STOP before it leaves no run.
    TriggerPlan plan;
    plan.channel = trigger_.channel;
    plan.condition = trigger_.condition;
    plan.level = PlaceLevel(trigger_, state_.calibration.CalFactor, unit_);
    plan.hysteresisSteps = trigger_.hysteresisSteps;
    plan.preTriggerRecords = trigger_.preTriggerRecords;
    // Times 1000 turns the interval from milliseconds into microseconds, so 500 ms is passed as
    // 500000.
    plan.delaySlots = DelayPeriods(trigger_.delaySeconds, intervalMs * 1000);
    plan.description = TriggerDescription(trigger_, unit_, sep_);
    setup.trigger = plan;
    waitingForTrigger_ = true;
    // Both start from the live sample, so that the waiting notice has a value to show before the
    // first waiting batch arrives.
    latestWaiting_ = state_.Samples[0];
    waitingShown_ = latestWaiting_;
    setShownRun(ShownRun::None, QString());
}

// Each run handed over gets a new generation number. Batches bring it back, and onRecords uses it
// to tell this run's records from those of a run given up meanwhile. With the port closed the
// number still moves on, but the worker is asked for nothing.
void Engine::handRunToLine(RunSetup setup)
{
    setup.generation = ++runGeneration_;
    setup.run = state_.CurrentRun;
    if (!state_.PortClosed)
        ask([setup = std::move(setup)](LineWorker& line) { line.startRun(setup); });
}

void Engine::startNow()
{
    if (!waitingForTrigger_)
        return;
    // Copied, so that the request names the run that was waiting when it was made, even if
    // runGeneration_ has moved on by the time it is carried out.
    const quint64 generation = runGeneration_;
    ask([generation](LineWorker& line) { line.startNow(generation); });
}

// Checked before it is stored: a setting with a problem is returned as text and leaves the
// previous trigger in force. An empty result means it was taken over.
std::optional<QString> Engine::setTrigger(const TriggerSetting& setting)
{
    if (std::optional<QString> problem = TriggerSettingProblem(setting, triggerContext()))
        return problem;
    trigger_ = setting;
    triggerOutcome_.clear();
    refreshTriggerNotice();
    return std::nullopt;
}

TriggerContext Engine::triggerContext() const
{
    TriggerContext context;
    context.recordCount = state_.interval.RecordCount;
    context.calFactor = state_.calibration.CalFactor;
    context.unitMenu = unit_;
    context.decimalSeparator = sep_;
    return context;
}

// The first case that applies wins: a wait under way, then the outcome of the last attempt, then
// the trigger standing ready. An outcome therefore hides the ready text until triggerOutcome_ is
// cleared, as rec, setTrigger and monitor do.
void Engine::refreshTriggerNotice()
{
    if (waitingForTrigger_)
        setTriggerNotice(waitingText());
    else if (!triggerOutcome_.isEmpty())
        setTriggerNotice(triggerOutcome_);
    else if (trigger_.on)
        setTriggerNotice(tr("Trigger an: %1. REC wartet darauf.").arg(TriggerDescription(trigger_, unit_, sep_)));
    else
        setTriggerNotice(QString());
}

QString Engine::waitingText() const
{
    if (!waitingForMoment_.isEmpty())
        return tr("Warte auf den Start: %1").arg(waitingForMoment_);
    const Unit shownUnit = ShownUnitOfChannel(trigger_.channel, unit_);
    // Read from waitingShown_, not from latestWaiting_, which onRecords overwrites with each
    // waiting batch.
    const double now = ShownValue(ChannelCode(waitingShown_, trigger_.channel), state_.calibration.CalFactor, shownUnit);
    return tr("Warte auf Trigger: %1 (jetzt %2)")
        .arg(TriggerDescription(trigger_, unit_, sep_), LevelText(now, shownUnit, sep_));
}

// Called by onRecords once the batch is already in state_. The waiting flag has to fall before the
// notice is refreshed, or waitingText would be shown again in place of the outcome.
void Engine::onTriggerCame(const RecordBatch& batch)
{
    // From here on the run is kept as any other.
    waitingForTrigger_ = false;
    waitingForMoment_.clear();
    // The first number is the records before the trigger, the second how many there would be with
    // none missing: trigger record 6 with 4 missing gives 5 and 10.
    triggerOutcome_ = PreTriggerShortText(batch.triggerRecord - 1, batch.triggerRecord - 1 + batch.preTriggerMissing);
    refreshTriggerNotice();
    journalRunBegun();
    enterPhase(RunPhase::Recording);
    emit triggered();
}

void Engine::CaptureSample(std::int64_t period)
{
    if (state_.PortClosed || !state_.Recording || state_.CaptureDone)
        return;
    const quint64 generation = runGeneration_;
    ask([generation, period](LineWorker& line) { line.capture(generation, period); });
}

// Sorts a batch by its generation: late records of the run just stopped are added to it, batches
// of other old runs are dropped, and those of the current run either update the waiting value or
// are stored and journaled.
void Engine::onRecords(const RecordBatch& batch)
{
    // 0 stands for no stopped run. The number is not reset here, so more than one late batch can
    // still be taken in.
    if (batch.generation == stoppedGeneration_ && stoppedGeneration_ != 0) {
        // Its exchange began before STOP: the record belongs to the run.
        ApplyLateRecords(state_, batch);
        if (batch.first <= batch.last)
            keeper_->recordsTaken(state_.CurrentRun, batch.first, batch.last);
        // stop has already ended this run in the journal. It is ended again with the new count:
        // stopped at 40 records, with one arriving late, it now ends at 41.
        keeper_->runEnded(RunStanding::Stopped, state_.CurrentRun.count());
        noteJournalWrites();
        return;
    }
    // Steps of a run that was stopped meanwhile leave the run alone.
    if (batch.generation != runGeneration_ || !state_.Recording || state_.CaptureDone)
        return;
    if (waitingForTrigger_ && batch.waiting) {
        latestWaiting_ = batch.latest;  // shown at the next display tick
        return;
    }
    // Noted beforehand, because onTriggerCame clears the flag. The records are applied first, so
    // the journal is begun with a run that already has them, and recordsTaken follows once the
    // journal knows the run.
    const bool triggerCame = waitingForTrigger_;
    ApplyCapturedRecords(state_, batch);
    if (triggerCame)
        onTriggerCame(batch);
    if (batch.first <= batch.last)
        keeper_->recordsTaken(state_.CurrentRun, batch.first, batch.last);
    // Moving the generation on makes the check above drop whatever still arrives for the completed
    // run. No stoppedGeneration_ is set, so nothing can be added to it as a late record either.
    if (batch.runComplete) {
        keeper_->runEnded(RunStanding::Ended, state_.CurrentRun.count());
        ++runGeneration_;
    }
    noteJournalWrites();
    if (batch.first <= batch.last)
        emit recordsTaken(state_.CurrentRun.count());
    // Last, after the records are stored and the keeper has been told, so that receivers of the
    // signal find the run complete.
    if (batch.runComplete) {
        enterPhase(RunPhase::Ending);
        emit runComplete();
    }
}

// Before the trigger, STOP returns to the live display and leaves no run. Afterwards the run stays
// on screen as finished, and one last exchange may still deliver into it through onRecords.
Engine::StopOutcome Engine::stop()
{
    if (!state_.Recording)
        return StopOutcome::NotRecording;
    if (waitingForTrigger_) {
        // The worker is told the old number while the engine moves on: from 7, run 7 is cancelled
        // and runGeneration_ becomes 8, so batches still arriving with 7 no longer match.
        line_->cancelRun(runGeneration_++);
        ask([](LineWorker& line) { line.stopRun(); });
        waitingForTrigger_ = false;
        ReturnToMonitor(state_);
        triggerOutcome_ = waitingForMoment_.isEmpty() ? tr("STOP vor dem Trigger: keine Messung.")
                                                      : tr("STOP vor dem Start: keine Messung.");
        waitingForMoment_.clear();
        refreshTriggerNotice();
        enterPhase(livePhase());
        return StopOutcome::NoRun;
    }
    const bool wasDone = state_.CaptureDone;
    // At once: no exchange starts after STOP, not even one already asked for.
    stoppedGeneration_ = wasDone ? 0 : runGeneration_;
    line_->cancelRun(runGeneration_++);
    ask([](LineWorker& line) { line.stopRun(); });
    EndRunEarly(state_);
    // A completed run was already ended by onRecords with the standing Ended; a second call would
    // turn that into Stopped.
    if (!wasDone)
        keeper_->runEnded(RunStanding::Stopped, state_.CurrentRun.count());
    enterPhase(RunPhase::Finished);
    return StopOutcome::Stopped;
}

// The run is begun and journaled before its record exists. Until onShot delivers it,
// shotOutstanding_ refuses a second shot and keeps labels and markers off the run.
Engine::ShotOutcome Engine::singleShot(qint64 nowMsUtc, LetGo letGo)
{
    if (state_.Recording || state_.PortClosed || shotOutstanding_)
        return ShotOutcome::Refused;
    if (letGo == LetGo::AskFirst && !letGoQuestion().isEmpty())
        return ShotOutcome::LetGoFirst;
    fileAwayOwnRun();
    stoppedGeneration_ = 0;
    BeginSingleShot(state_, unit_, nowMsUtc);
    journalRunBegun();
    shotOutstanding_ = true;
    // Remembered now, because onShot picks its notice by how the link stood when the shot was
    // asked for, not when the answer comes.
    shotWithoutBoard_ = linkMissing_;
    enterPhase(RunPhase::SingleShot);
    ask([](LineWorker& line) { line.singleShot(); });
    return ShotOutcome::Started;
}

// The flag lets one report through for each shot; a further one finds it cleared and is ignored.
// The record goes into state_ first, since the keeper is then given the finished run and its
// count.
void Engine::onShot(const ShotReport& report)
{
    if (!shotOutstanding_)
        return;
    shotOutstanding_ = false;
    StoreSingleShot(state_, report.channel1);
    FinishSingleShot(state_);
    TakeSingleShotCount(state_.interval);
    keeper_->recordsTaken(state_.CurrentRun, 1, state_.CurrentRun.count());
    keeper_->runEnded(RunStanding::Ended, state_.CurrentRun.count());
    noteJournalWrites();
    refusal_ = shotWithoutBoard_ ? SingleShotWithoutBoardNotice(state_.PortName) : QString();
    refreshNotice();
    enterPhase(RunPhase::Finished);
    emit singleShotDone();
}

// Returns to the live display from any phase. A waiting run is dropped, a finished one is filed,
// and one still being taken is first ended as stopped and then filed.
void Engine::monitor()
{
    // After MONITOR no late record is taken in: the run it would belong to is leaving the screen.
    stoppedGeneration_ = 0;
    if (waitingForTrigger_) {
        // Nothing was kept yet: MONITOR leaves no run, as STOP does.
        line_->cancelRun(runGeneration_++);
        ask([](LineWorker& line) { line.stopRun(); });
        waitingForTrigger_ = false;
        ReturnToMonitor(state_);
        triggerOutcome_.clear();
        refreshTriggerNotice();
        setShownRun(ShownRun::None, QString());
        enterPhase(livePhase());
        return;
    }
    // Worked out before ReturnToMonitor changes state_. Recording may still be set after the last
    // record has come; only CaptureDone tells that the run is already complete.
    const bool wasTaking = state_.Recording && !state_.CaptureDone;
    if (state_.Recording) {
        line_->cancelRun(runGeneration_++);
        ask([](LineWorker& line) { line.stopRun(); });
    }
    // Filed while state_ still holds the finished run, since fileAwayOwnRun reads shownRun_ and
    // the live sample.
    if (!wasTaking)
        fileAwayOwnRun();  // off the screen, still kept
    ReturnToMonitor(state_);
    if (wasTaking) {
        keeper_->runEnded(RunStanding::Stopped, state_.CurrentRun.count());
        noteFiling(keeper_->fileAway());
    }
    setShownRun(ShownRun::None, QString());
    enterPhase(livePhase());
}

// The file is written first. If that fails, neither state_ nor the keeper has been changed. After
// success the keeper learns of it for own and kept runs, while a run from a data file is marked as
// saved in state_ alone.
Outcome Engine::save(const QString& fileName, const std::function<void(int)>& progress)
{
    const Run& run = state_.CurrentRun;
    // The run just taken gets the live record as record 0, as it always had;
    // a run opened again keeps its own.
    const SampleRecord record0 = shownRun_ == ShownRun::Own ? state_.Samples[0] : run.record(0);
    DataFileWrite write = SaveDataFile(fileName, run, record0, sep_, progress);
    if (!write.written.ok())
        return write.written;  // the run stays so that it can be saved elsewhere
    // Saved: nothing to offer at the next start; the run stays as it is.
    if (shownRun_ == ShownRun::Own) {
        keeper_->liveRecord(record0);  // what this file holds as record 0
        keeper_->runSaved(write.saved);
    } else if (shownRun_ == ShownRun::Kept) {
        keeper_->keptRunSaved(shownRunFile_, write.saved);
    }
    RunSaved(state_, write.saved);
    noteJournalWrites();
    refreshShownRun();
    return std::move(write.written);
}

// An empty text means the file can be written without asking. With leftOver set, the run being
// saved is the one in the journal, not the one on screen.
QString Engine::replaceQuestion(const QString& fileName, bool leftOver) const
{
    const QFileInfo target(fileName);
    if (!target.exists())
        return QString();
    // The run being saved may hold the file already: saving it again asks nothing.
    const QString saving = leftOver ? keeper_->journalPath()
                           : shownRun_ == ShownRun::Own ? (keeper_->keeping() ? keeper_->journalPath() : QString())
                           : shownRun_ == ShownRun::Kept ? shownRunFile_
                                                         : QString();
    for (const KeptRun& run : keeper_->keptRuns()) {
        // Asks only if another kept run is still intact in the target file. If kept run A was
        // saved to a.txt, saving run B there asks, while saving A there again does not. QFileInfo
        // compares the files rather than the spelling of their paths.
        if (run.path == saving || !StillSaved(run.saved) || QFileInfo(run.summary.saved.path) != target)
            continue;
        return tr("%1 enthält die Messung vom %2 (%3); sie bleibt in „%4“, gilt dann aber als nicht "
                  "gespeichert.\n\nDie Datei trotzdem überschreiben?")
            .arg(QDir::toNativeSeparators(target.absoluteFilePath()), KeptRunWhen(run.summary.begin.startedMsUtc),
                 RecordCountText(run.summary.recordCount), CaptionInText(RecentRunsCaption()));
    }
    return QString();
}

// Quantities go to the keeper's entry for the run and into state_. A run from a data file, or no
// run at all, has no entry and changes state_ only.
void Engine::keepQuantities(const QByteArray& quantities)
{
    if (shownRun_ == ShownRun::Own)
        keeper_->quantitiesChanged(quantities);
    else if (shownRun_ == ShownRun::Kept)
        keeper_->keptRunQuantities(shownRunFile_, quantities);
    RunQuantitiesKept(state_, quantities);
    noteJournalWrites();
}

void Engine::saveCancelled()
{
    SaveCancelled(state_);
}

// The serial goes up even if source and file stay the same, so two own runs in a row can be told
// apart by it.
void Engine::setShownRun(ShownRun source, const QString& file)
{
    shownRun_ = source;
    shownRunFile_ = file;
    ++shownRunSerial_;
}

// ---- the keeper ----

void Engine::journalRunBegun()
{
    // The keeper must know the run before quantities can be noted for it, so runBegun comes first.
    keeper_->runBegun(state_.CurrentRun);
    // A run taken under a setup starts with its channels' quantities.
    if (!quantitiesForRuns_.isEmpty()) {
        RunQuantitiesKept(state_, quantitiesForRuns_);
        keeper_->quantitiesChanged(quantitiesForRuns_);
    }
    setShownRun(ShownRun::Own, QString());
    noteJournalWrites();
}

void Engine::noteJournalWrites()
{
    // In the notice line: a message box in the middle of a run would stand
    // in front of it until someone comes.
    const Outcome writes = keeper_->takeWriteOutcome();
    // A success leaves the notice as it is; an earlier failure is cleared by noteFiling, not here.
    if (!writes.ok())
        setKeepNotice(writes.why());
}

// A success without a place means that no file came of it, so lastFiledRun_ keeps the previous
// one. The notice is cleared only while the journal is not blocked, because a block outlasts a
// successful filing.
void Engine::noteFiling(const Outcome& filed)
{
    if (filed.ok() && !filed.where().isEmpty())
        lastFiledRun_ = filed.where();
    if (!filed.ok())
        setKeepNotice(filed.why());
    else if (!keeper_->journalBlocked())
        setKeepNotice(QString());
}

// Has to run before state_ or shownRun_ is turned to another run, as both are read here. A run
// still marked as recording is filed without the live record.
void Engine::fileAwayOwnRun()
{
    // Kept with the live record SAVE would have written for it now.
    if (shownRun_ == ShownRun::Own && keeper_->keeping() && !state_.Recording)
        keeper_->liveRecord(state_.Samples[0]);
    noteFiling(keeper_->fileAway());
}

// An empty text means nothing would be lost. It asks only for an own run with at least one record
// that is not intact in a data file and that the keeper holds in memory alone. rec and singleShot
// refuse with LetGoFirst as long as there is a question and the caller wants to be asked.
QString Engine::letGoQuestion() const
{
    const Run& run = state_.CurrentRun;
    const SavedFileState saved = QuickCheck(run.savedFile());
    if (shownRun_ != ShownRun::Own || StillSaved(saved) || run.count() < 1 || !keeper_->ownRunOnlyInMemory())
        return QString();
    const QString when = KeptRunWhen(run.startedMsUtc());
    // Saved once, but the file no longer holds it: "never saved" would be untrue.
    const QString standing = SaveLost(saved)
        ? tr("Die Messung vom %1 (%2) steht nicht mehr in ihrer Datei %3 (%4) und liegt nur im Speicher: %5. ")
              .arg(when, RecordCountText(run.count()), QDir::toNativeSeparators(run.savedFile().path),
                   SavedFileRemark(saved), keeper_->onlyInMemoryReason())
        : tr("Die Messung vom %1 (%2) wurde nie gespeichert und liegt nur im Speicher: %3. ")
              .arg(when, RecordCountText(run.count()), keeper_->onlyInMemoryReason());
    return standing + tr("Wenn Sie sie jetzt verwerfen, ist sie verloren.\n\nVorher speichern?");
}

// For an own run the argument is not used: state_.CurrentRun is shown again. Its
// stoppedGeneration_ stays too, so a late record can still reach it. For any other source it is
// cleared, or that record would end up in the opened run.
void Engine::putRunOnScreen(Run run, ShownRun source, const QString& file)
{
    if (source != ShownRun::Own)
        stoppedGeneration_ = 0;
    if (source != ShownRun::Own)
        MakeShownRun(state_, std::move(run));
    else
        MakeShownRun(state_, state_.CurrentRun);
    setShownRun(source, file);
    enterPhase(RunPhase::Finished);
}

Outcome Engine::openKept(const QString& journalPath)
{
    if (state_.Recording)
        return Outcome::failed(tr("Gerade läuft eine Messung."));
    if (keeper_->isOwnJournal(journalPath)) {
        // The window's own run, still journaled: shown again as it is.
        putRunOnScreen(state_.CurrentRun, ShownRun::Own, QString());
        return Outcome::done();
    }
    // Opened before the own run is filed away, so that a kept run that cannot be read leaves the
    // screen and the journal as they were.
    const Parsed<Run> run = keeper_->openKept(journalPath);
    if (!run)
        return Outcome::failed(tr("Die aufbewahrte Messung %1 lässt sich nicht öffnen (%2).")
                                   .arg(QDir::toNativeSeparators(journalPath), run.why()));
    fileAwayOwnRun();
    putRunOnScreen(run.value(), ShownRun::Kept, journalPath);
    return Outcome::done();
}

void Engine::putDataFileRunOnScreen(Run run, const QString& fileName)
{
    // First, while shownRun_ still says Own; after putRunOnScreen the own run would no longer be
    // recognised and would miss its live record.
    fileAwayOwnRun();
    putRunOnScreen(std::move(run), ShownRun::DataFile, fileName);
}

// Gives the path of the file behind the shown run, or an empty text if there is nothing to delete.
// A run from a data file gives an empty text, so deleteShownRun does not touch the user's own
// files.
QString Engine::deletableShownRun() const
{
    if (state_.Recording || !state_.RunActive)
        return QString();
    // An own run that is not journaled has no file here: run.journal may
    // then hold an earlier run.
    const QString path = shownRun_ == ShownRun::Own ? (keeper_->keeping() ? keeper_->journalPath() : QString())
                         : shownRun_ == ShownRun::Kept ? shownRunFile_
                                                       : QString();
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

Outcome Engine::deleteShownRun()
{
    const QString path = deletableShownRun();
    if (path.isEmpty())
        return Outcome::failed(tr("Keine aufbewahrte Messung ist angezeigt."));
    // The screen changes only after the file is gone; on failure the run stays shown and the
    // reason is returned.
    const Outcome deleted = keeper_->deleteKept(path);
    if (!deleted.ok())
        return deleted;
    // Gone from the disk: nothing is left to file, and the screen goes back to live.
    stoppedGeneration_ = 0;
    ReturnToMonitor(state_);
    setShownRun(ShownRun::None, QString());
    enterPhase(livePhase());
    return deleted;
}

void Engine::fileLeftOver()
{
    // Goes to the keeper directly, because the live sample in state_ does not belong to a run left
    // over in the journal.
    noteFiling(keeper_->fileAway());
}

Outcome Engine::forgetLeftOver()
{
    return keeper_->forget();
}

Outcome Engine::setLeftOverAside()
{
    return keeper_->setAside();
}

void Engine::leftOverSaved(const SavedFile& saved)
{
    // The left-over run is not the one in state_, so it is addressed by the journal's path and
    // state_ stays unchanged.
    keeper_->keptRunSaved(keeper_->journalPath(), saved);
}

void Engine::closing()
{
    // Raised first, so that a batch of the running recording arriving from now on fails the
    // generation check in onRecords.
    ++runGeneration_;
    // An unsaved run stays in the journal for the next start, with the live
    // record SAVE would have written now.
    if (keeper_ && keeper_->keeping())
        keeper_->liveRecord(state_.Samples[0]);
    closePort();
}

}  // namespace lumetra
