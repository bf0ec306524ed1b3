#include "run_notice.h"

#include <QCoreApplication>

namespace lumetra {

QString WithoutReplyNotice(int records)
{
    if (records <= 0)
        return QString();
    if (records == 1)
        return QCoreApplication::translate("RunNotice", "1 DATENSATZ OHNE VOLLSTÄNDIGE ANTWORT");
    return QCoreApplication::translate("RunNotice", "%1 DATENSÄTZE OHNE VOLLSTÄNDIGE ANTWORT").arg(records);
}

}  // namespace lumetra
