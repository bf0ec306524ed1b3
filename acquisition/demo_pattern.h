#pragma once
// The demonstration contents of the sample store at start-up, so the plot and
// a data file have something to show before any board was connected.
//
// State written here: Samples (the records named below, and record 0's Ch1
// while the monitor shows the simulated signal).

#include "module_state.h"

namespace lumetra {

// Records 1..2000: 111 on all four channels. Then records 0..500: four sines
// of 125 records per period (channel 4 the widest, 7..247; channel 1 shifted
// by 5 rad, 27..227; channel 3 77..177; channel 2 107..147). Other records are
// not touched. UI thread.
void FillDemoPattern(ModuleState& state);

// The demonstration sine: one period every DemoRecordsPerPeriod records (or
// monitor steps), its angle in radians computed in long double with the rounded
// constant 3.1415, left to right, so every value comes out as it always has.
// The plot's simulated channel 1 follows the same sine.
constexpr long double DemoRecordsPerPeriod = 125.0L;
long double DemoAngle(long double periods);

// Where the monitor trace stands after its next step: 6 pixels on, back to 0
// past the right edge of the 373-pixel plot.
constexpr int MonitorStep = 6;
constexpr int MonitorTraceWidth = 373;
int NextMonitorX(int monitorX);

// The display tick's monitor step: MonitorX := NextMonitorX(MonitorX); returns it.
int StepMonitorTrace(ModuleState& state);

// The simulated channel 1 at monitor trace position x.
int SimulatedChannel1(int x);

// While no board answers (DemoMode), the monitor shows the simulated signal:
// record 0's Ch1 := SimulatedChannel1(x). The display tick calls it with the
// position its monitor trace steps to, before drawing the step.
void SimulateLiveChannel1(ModuleState& state, int x);

}  // namespace lumetra
