/*
 * Formats moments as local time; the millisecond form goes through the QDateTime one.
 */
#include "date_text.h"

namespace lumetra {

QString DateTimeText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString DateTimeText(qint64 msUtc)
{
    return DateTimeText(QDateTime::fromMSecsSinceEpoch(msUtc, Qt::UTC));
}

}  // namespace lumetra
