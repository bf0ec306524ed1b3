#include "link_status.h"

namespace lumetra {

QString LinkCaption(const LinkTestResult& result)
{
    return result.answered ? LinkOkText : LinkMissingText;
}

LinkDisplay ApplyLinkResult(ModuleState& state, const LinkTestResult& result, bool boardStarting)
{
    LinkDisplay display;
    ++state.MonitorTickCount;

    const bool missing = !result.answered;
    state.DemoMode = missing;
    display.labelVisible = missing ? state.MonitorTickCount % 2 == 0 : true;

    if (missing && state.LinkAnnounced && !boardStarting) {
        state.LinkAnnounced = false;
        display.announce = QStringLiteral("missing interface");
    } else if (!missing && !state.LinkAnnounced) {
        state.LinkAnnounced = true;
        display.announce = QStringLiteral("interface connected");
    }
    return display;
}

}  // namespace lumetra
