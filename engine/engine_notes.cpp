// Names, notes and markers of the run on screen: written into the engine's
// run and its journal at once.
#include "engine.h"

#include "journal_notes.h"
#include "recording.h"

#include <algorithm>

namespace lumetra {

namespace {

// Works on its own copy of the list and keeps at most one marker for a record that has none or one
// so far: with markers at 3 and 7, a new text for 3 replaces the old one in place, while a marker
// for 5 goes behind 7. The list is therefore in the order of setting, not of records.
std::vector<RunMarker> WithMarker(std::vector<RunMarker> markers, const RunMarker& marker)
{
    auto at = std::find_if(markers.begin(), markers.end(), [&](const RunMarker& m) { return m.record == marker.record; });
    if (at != markers.end())
        at->text = marker.text;
    else
        markers.push_back(marker);
    return markers;
}

}  // namespace

// The gate for labels and markers. A waiting run has no kept records yet, and a single shot's run
// is still without its record until onShot.
bool Engine::canLabelShownRun() const
{
    if (waitingForTrigger_ || shotOutstanding_)
        return false;
    return shownRun_ != ShownRun::None && !state_.CurrentRun.isEmpty();
}

Outcome Engine::labelShownRun(const RunLabel& given)
{
    if (!canLabelShownRun())
        return Outcome::failed(tr("Keine Messung ist angezeigt."));
    RunLabel label = given;
    // One line: a name pasted with its line end keeps its words.
    label.name = label.name.simplified();
    LabelRun(state_, label);
    // The keeper gets the same cleaned label as the run on screen. A run from a data file matches
    // neither branch, so its label changes in state_ alone.
    if (shownRun_ == ShownRun::Own)
        keeper_->labelChanged(label);
    else if (shownRun_ == ShownRun::Kept)
        keeper_->keptRunLabelled(shownRunFile_, label);
    noteJournalWrites();
    refreshShownRun();
    emit runNotesChanged();
    return Outcome::done();
}

std::optional<int> Engine::markNewestRecord(const QString& text)
{
    if (!state_.Recording || state_.CaptureDone || waitingForTrigger_ || shownRun_ != ShownRun::Own)
        return std::nullopt;
    // Records count from 1, so the count is also the newest record's number: with 12 taken, the
    // marker goes to 12.
    const int newest = state_.CurrentRun.count();
    if (newest < 1)
        return std::nullopt;
    if (!setMarker(RunMarker{newest, text}).ok())
        return std::nullopt;
    return newest;
}

Outcome Engine::setMarker(const RunMarker& given)
{
    if (!canLabelShownRun())
        return Outcome::failed(tr("Keine Messung ist angezeigt."));
    // The text is brought into its kept form once, before use, so that the run and the journal
    // hold the same words.
    const RunMarker marker{given.record, KeptMarkerText(given.text)};
    if (marker.record < 1 || marker.record > state_.CurrentRun.count())
        return Outcome::failed(tr("Datensatz %1 gehört nicht zur Messung.").arg(marker.record));
    MarkRun(state_, WithMarker(state_.CurrentRun.markers(), marker));
    if (shownRun_ == ShownRun::Own)
        keeper_->markerSet(marker);
    else if (shownRun_ == ShownRun::Kept)
        keeper_->keptRunMarkerSet(shownRunFile_, marker);
    noteJournalWrites();
    emit runNotesChanged();
    return Outcome::done();
}

Outcome Engine::removeMarker(int record)
{
    // A copy, so the run stays untouched if the removal is refused below.
    std::vector<RunMarker> markers = state_.CurrentRun.markers();
    const auto at = std::find_if(markers.begin(), markers.end(), [&](const RunMarker& m) { return m.record == record; });
    if (!canLabelShownRun() || at == markers.end())
        return Outcome::failed(tr("An Datensatz %1 steht keine Markierung.").arg(record));
    markers.erase(at);
    MarkRun(state_, std::move(markers));
    if (shownRun_ == ShownRun::Own)
        keeper_->markerRemoved(record);
    else if (shownRun_ == ShownRun::Kept)
        keeper_->keptRunMarkerRemoved(shownRunFile_, record);
    noteJournalWrites();
    emit runNotesChanged();
    return Outcome::done();
}

}  // namespace lumetra
