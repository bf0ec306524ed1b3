/*
 * Turns the text of a start time into a moment later than `now`, or into a sentence saying why
 * not, and words moments and waits for messages. A time of day is tried first, then an ISO date
 * and time; both go through the same checks for validity and for having passed.
 */
#include "start_time.h"

#include <QRegularExpression>

namespace lumetra {

StartTimeParse ParseStartTime(const QString& text, const QDateTime& now)
{
    StartTimeParse parse;
    const QString t = text.trimmed();
    QDateTime when;
    static const QRegularExpression timeOfDay(QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])(?::([0-5][0-9]))?$"));
    const QRegularExpressionMatch m = timeOfDay.match(t);
    if (m.hasMatch()) {
        // Without seconds the third capture is empty and toInt() gives 0: "22:00" means 22:00:00.
        const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        when = QDateTime(now.toLocalTime().date(), time);
    } else {
        // The pattern checks only the shape: month 13 gets through it, and fromString() then gives
        // an invalid moment.
        static const QRegularExpression iso(
            QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}(:[0-9]{2})?(Z|[+-][0-9]{2}:[0-9]{2})?$"));
        if (iso.match(t).hasMatch())
            when = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    }
    if (!when.isValid()) {
        parse.why = QStringLiteral("The start time '%1' is not understood: write a time of day (22:00 or 22:00:30) "
                                   "or a date and time (2027-01-05T22:00).")
                        .arg(text);
        return parse;
    }
    if (when <= now) {
        parse.why = QStringLiteral("The start time %1 has passed (it is %2 now); give a later time, or the date "
                                   "as well, for example --start-at %3T%4.")
                        .arg(StartTimeText(when), StartTimeText(now),
                             now.toLocalTime().date().addDays(1).toString(QStringLiteral("yyyy-MM-dd")),
                             when.toLocalTime().time().toString(QStringLiteral("HH:mm")));
        return parse;
    }
    parse.when = when;
    return parse;
}

QString StartTimeText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString WaitText(qint64 milliseconds)
{
    // Rounded up, so a wait of 1 ms reads "1 s"; 3903000 ms is 3903 s, worded "1 h 5 min 3 s".
    const qint64 s = (milliseconds + 999) / 1000;
    const qint64 h = s / 3600, min = s / 60 % 60, sec = s % 60;
    if (h > 0)
        return QStringLiteral("%1 h %2 min %3 s").arg(h).arg(min).arg(sec);
    if (min > 0)
        return QStringLiteral("%1 min %2 s").arg(min).arg(sec);
    return QStringLiteral("%1 s").arg(sec);
}

}  // namespace lumetra
