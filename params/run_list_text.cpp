#include "run_list_text.h"

#include "date_text.h"

#include <QCoreApplication>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunListText)
};

}  // namespace

QString KeptRunWhen(qint64 startedMsUtc)
{
    return DateTimeText(startedMsUtc);
}

QString RecordCountText(int count)
{
    return count == 1 ? Texts::tr("1 Datensatz") : Texts::tr("%1 Datensätze").arg(count);
}

QString KeptRunInterval(int intervalMs, int secondsPerRecord)
{
    if (intervalMs > 0)
        return QStringLiteral("%1 ms").arg(intervalMs);
    const int minutes = secondsPerRecord / 60;
    const int seconds = secondsPerRecord % 60;
    if (minutes == 0)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(minutes).arg(seconds);
}

QString KeptRunCaption(const JournalSummary& run)
{
    QString saved = Texts::tr("nicht gespeichert");
    if (!run.savedPath.isEmpty()) {
        saved = run.savedPath.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        saved.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    const QString caption = QStringLiteral("%1   %2   %3   %4")
                                .arg(KeptRunWhen(run.begin.startedMsUtc), RecordCountText(run.recordCount),
                                     KeptRunInterval(run.begin.intervalMs, run.begin.secondsPerRecord), saved);
    if (run.label.name.isEmpty())
        return caption;
    QString name = run.label.name.simplified();
    if (name.size() > KeptRunNameLength)
        name = name.left(KeptRunNameLength - 1).trimmed() + QChar(0x2026);
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return name + QStringLiteral("   ") + caption;
}

}  // namespace lumetra
