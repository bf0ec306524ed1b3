/*
 * Names, orders, summarizes and appends to journal files on disk. A summary is first tried from a
 * file's two ends, and the whole file is read only when they don't settle it.
 */
#include "kept_journal_files.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace lumetra {

namespace {

// A journal's head and its last bytes: enough for the list in most cases.
constexpr qint64 SummaryHeadBytes = 64;
constexpr qint64 SummaryTailBytes = 4096;

}  // namespace

QString KeptJournalName(qint64 startedMsUtc)
{
    // Fixed-width UTC fields, largest unit first, make text order match time order, which
    // NewestFirst() relies on.
    return QDateTime::fromMSecsSinceEpoch(startedMsUtc, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

QStringList NewestFirst(QStringList names)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*\\d{8}-\\d{6}-\\d{3})(?:-(\\d+))?\\.journal$"));
    const auto key = [](const QString& name) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            return std::make_pair(name, 1);
        // A name without a number counts as 1, and numbers compare as integers: for one time
        // stamp, -10 comes before -2, and -2 before the plain name.
        return std::make_pair(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    };
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return key(a) > key(b);
    });
    return names;
}

JournalSummary ReadJournalSummary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    // Above 4160 bytes the head and tail cannot overlap; smaller files are read whole at once.
    if (size > SummaryHeadBytes + SummaryTailBytes) {
        const QByteArray head = file.read(SummaryHeadBytes);
        file.seek(size - SummaryTailBytes);
        const JournalSummary summary = SummarizeJournal(head, file.read(SummaryTailBytes));
        if (summary.known)
            return summary;
        // The reads above moved the position, and readAll() starts from wherever it stands.
        file.seek(0);
    }
    // Small, or cut off before its end entry: read it whole.
    return SummarizeJournal(ReadRunJournal(file.readAll()));
}

bool AppendToFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

}  // namespace lumetra
