/*
 * Folds one link test into the module state and returns what to show and say. LinkAnnounced works
 * as a latch, so a run of equal results is announced once.
 */
#include "link_status.h"

namespace lumetra {

LinkDisplay ApplyLinkResult(ModuleState& state, const LinkTestResult& result)
{
    LinkDisplay display;
    display.labelText = result.linkLabel;
    ++state.MonitorTickCount;

    const bool missing = result.linkLabel == LinkMissingText;
    const bool connected = result.linkLabel == LinkOkText;
    state.DemoMode = missing;

    // The counter was raised above, so successive misses alternate the label; a text matching
    // neither constant leaves it visible.
    if (missing)
        display.labelVisible = state.MonitorTickCount % 2 == 0;
    else if (connected)
        display.labelVisible = true;

    if (missing && state.LinkAnnounced) {
        state.LinkAnnounced = false;
        display.announce = QStringLiteral("missing interface");
    } else if (connected && !state.LinkAnnounced) {
        state.LinkAnnounced = true;
        display.announce = QStringLiteral("interface connected");
    }
    return display;
}

}  // namespace lumetra
