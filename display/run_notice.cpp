/*
 * Picks the notice by count: empty for zero or below, singular for one, plural otherwise.
 */
#include "run_notice.h"

namespace lumetra {

QString WithoutReplyNotice(int records)
{
    if (records <= 0)
        return QString();
    if (records == 1)
        return QStringLiteral("1 DATENSATZ OHNE VOLLSTÄNDIGE ANTWORT");
    return QStringLiteral("%1 DATENSÄTZE OHNE VOLLSTÄNDIGE ANTWORT").arg(records);
}

}  // namespace lumetra
