#pragma once
// "--start-at": when the recorder's run is to begin, as a time of day today
// ("22:00", "06:30:15") or an ISO date and time ("2027-01-05T22:00",
// "2027-01-05 22:00:00", with an offset such as "+01:00" or "Z" where the
// time is not local). A moment that has passed is refused.

#include <QDateTime>
#include <QString>

#include <optional>

namespace lumetra {

struct StartTimeParse {
    std::optional<QDateTime> when;
    QString why;  // English, when refused
};

StartTimeParse ParseStartTime(const QString& text, const QDateTime& now);

// The moment as the recorder says it: "2027-01-05 22:00:00", local time.
QString StartTimeText(const QDateTime& when);

// A wait in words: "1 h 5 min 3 s", "45 s".
QString WaitText(qint64 milliseconds);

}  // namespace lumetra
