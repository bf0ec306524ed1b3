/*
 * Turns a link test into the label's caption, blinking and announcement, with the tick count and
 * the announced state kept in Link between ticks.
 */
#include "link_status.h"

namespace lumetra {

QString LinkCaption(const LinkTestResult& result)
{
    return result.answered ? LinkOkText : LinkMissingText;
}

LinkDisplay ApplyLinkResult(Link& link, const LinkTestResult& result, bool boardStarting)
{
    LinkDisplay display;
    ++link.MonitorTickCount;

    const bool missing = !result.answered;
    link.DemoMode = missing;
    display.labelVisible = missing ? link.MonitorTickCount % 2 == 0 : true;

    // LinkAnnounced stays set while the board starts, so a link still missing afterwards is
    // announced then.
    if (missing && link.LinkAnnounced && !boardStarting) {
        link.LinkAnnounced = false;
        display.announce = QStringLiteral("missing interface");
    } else if (!missing && !link.LinkAnnounced) {
        link.LinkAnnounced = true;
        display.announce = QStringLiteral("interface connected");
    }
    return display;
}

}  // namespace lumetra
