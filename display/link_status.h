#pragma once
// What a polling display tick makes of a link test: the blinking label, the
// demo flag, the tick counter and the one link announcement per change.

#include "exchanges.h"
#include "module_state.h"

#include <QString>

namespace lumetra {

struct LinkDisplay {
    QString labelText;   // " OK " or " ? "
    bool labelVisible = true;
    QString announce;    // "missing interface", "interface connected" or empty
};

// Steps 2.2 to 2.5 of the tick: MonitorTickCount += 1, DemoMode, blinking,
// LinkAnnounced changed before the announcement is handed back.
LinkDisplay ApplyLinkResult(ModuleState& state, const LinkTestResult& result);

}  // namespace lumetra
