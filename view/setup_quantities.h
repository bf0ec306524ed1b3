#pragma once
// Between a setup file's channel groups (setup_file.h: channels, calculated,
// constants, the view's x axis) and what the run view makes of a run's
// channels (channel_quantities.h). A setup opened gives the runs taken
// under it their quantities; "Einstellungen speichern…" writes them back
// from what is in force. Widget-free.

#include "channel_quantities.h"
#include "setup_file.h"

#include <QString>
#include <QStringList>

namespace lumetra {

// `now` with what `setup` sets: each group it holds (channels, calculated,
// constants) replaces that part, a group it lacks leaves it as it is.
RunQuantities WithSetupQuantities(RunQuantities now, const Setup& setup);

// `setup` with the groups of `quantities`: the channels where any has a
// name, unit or conversion of its own, the calculated channels and the
// constants where there are any; the others left out.
void PutQuantitiesInSetup(Setup& setup, const RunQuantities& quantities);

// The calculated channels of `quantities` that can be made, and a sentence
// for each that cannot (its formula does not read, its name is missing or
// taken, or all of them together are more than a run's journal keeps), in
// the order of the setup.
struct CheckedQuantities {
    RunQuantities quantities;
    QStringList refused;  // "Rechenkanal „I“: An Stelle 4: …"
};
CheckedQuantities CheckedSetupQuantities(const RunQuantities& quantities);

// The view's x axis `setup` names, as RunViewWindow::setXSeries takes it
// over the channels `made`: -1 time, 0..3 a channel, 4.. a calculated
// channel, found by its name where the setup holds its calculated channels.
// -1 too when that channel is not among them.
int XSeriesOfSetup(const Setup& setup, const RunQuantities& made);
void PutXSeriesInSetup(SetupView& view, int series);

}  // namespace lumetra
