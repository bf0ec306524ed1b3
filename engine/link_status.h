#pragma once
// What a polling display tick makes of a link test: the caption of the link
// label (Label8), its blinking, the demo flag, the tick counter and the one
// link announcement per change. The captions live here and nowhere below.
//
// State written here: MonitorTickCount, DemoMode, LinkAnnounced.

#include "exchanges.h"
#include "module_state.h"

#include <QString>

namespace lumetra {

inline const QString LinkOkText = QStringLiteral(" OK ");        // a board answered
inline const QString LinkMissingText = QStringLiteral(" ? ");    // nothing or no board answered
inline const QString LinkChosenText = QStringLiteral(" -- ");    // a port was chosen, not yet tested
inline const QString LinkNoPortText = QStringLiteral(" --- ");   // no port chosen yet

// LinkOkText when the board answered, else LinkMissingText.
QString LinkCaption(const LinkTestResult& result);

struct LinkDisplay {
    bool labelVisible = true;
    QString announce;    // "missing interface", "interface connected" or empty
};

// The link steps of the tick: MonitorTickCount += 1, DemoMode, blinking,
// LinkAnnounced changed before the announcement is handed back. While the
// board is restarting after its port was opened, a missing answer is no
// lost link: it is not announced.
LinkDisplay ApplyLinkResult(Link& link, const LinkTestResult& result, bool boardStarting = false);

}  // namespace lumetra
