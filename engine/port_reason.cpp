/*
 * Picks the window's text for a port reason by its code; each code reads only the fields that
 * belong to it.
 */
#include "port_reason.h"

#include "open_failure.h"
#include "reply_delay.h"

namespace lumetra {

QString PortReasonNotice(const PortReason& reason)
{
    // Without a default label, compilers that check enum switches can point out a new code that
    // has no text.
    switch (reason.code) {
    case PortReason::Code::OpenFailed:
        return OpenFailureNotice(reason.comName, reason.failure, LockHolderText(reason.holder));
    case PortReason::Code::RepliesDelayed:
        return ReplyDelayNotice(reason.comName, reason.device, reason.replyDelayMs);
    case PortReason::Code::Problem:
        return reason.problem;
    case PortReason::Code::None:
        break;
    }
    return QString();
}

}  // namespace lumetra
