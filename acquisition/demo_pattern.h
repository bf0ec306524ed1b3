#pragma once
// The demonstration contents of the sample store at start-up, so the plot and
// a data file have something to show before any board was connected.

#include "module_state.h"

namespace lumetra {

// Records 1..2000: 111 on all four channels. Then records 0..500: four sines
// of 125 records per period (channel 4 the widest, 7..247; channel 1 shifted
// by 5 rad, 27..227; channel 3 77..177; channel 2 107..147). Other records are
// not touched. UI thread.
void FillDemoPattern(ModuleState& state);

}  // namespace lumetra
