#include "run_notice.h"

#include <QCoreApplication>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunNotice)
};

}  // namespace

QString WithoutReplyNotice(int records)
{
    if (records <= 0)
        return QString();
    if (records == 1)
        return Texts::tr("1 DATENSATZ OHNE VOLLSTÄNDIGE ANTWORT");
    return Texts::tr("%1 DATENSÄTZE OHNE VOLLSTÄNDIGE ANTWORT").arg(records);
}

}  // namespace lumetra
