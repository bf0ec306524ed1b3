#include "lab_sheet_texts.h"

#include "cursor_stats.h"
#include "date_text.h"
#include "number_format.h"
#include "run_list_text.h"
#include "run_values.h"
#include "view_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace lumetra {

namespace {

class LabSheet {
    Q_DECLARE_TR_FUNCTIONS(LabSheet)
};

constexpr int FactorDecimals = 5;
constexpr std::int64_t UsPerMs = 1000;
constexpr std::int64_t UsPerSecond = 1000000;
// Long enough for a name, short enough for every file system.
constexpr int MostNameLength = 80;

QString UnitText(Unit unit)
{
    switch (unit) {
    case Unit::Celsius50: return LabSheet::tr("°C auf der 50-°C-Skala (CH1, CH2), CH3 und CH4 in V");
    case Unit::Celsius100: return LabSheet::tr("°C auf der 100-°C-Skala (CH1, CH2), CH3 und CH4 in V");
    case Unit::Volt: break;
    }
    return LabSheet::tr("V");
}

QString TakenWhen(const ViewedRun& run)
{
    return run.taken.isValid() ? DateTimeText(run.taken) : QString();
}

}  // namespace

QString IntervalText(const ViewedRun& run)
{
    const std::int64_t us = run.plannedIntervalUs;
    if (us < UsPerSecond || us % UsPerSecond != 0)
        return QStringLiteral("%1 ms").arg(us / UsPerMs);
    return KeptRunInterval(0, static_cast<int>(us / UsPerSecond));
}

LabSheetTexts LabSheetTextsOf(const ViewedRun& run, int first, int last, QChar sep)
{
    LabSheetTexts texts;
    const QString when = TakenWhen(run);
    texts.title = !run.label.name.isEmpty() ? run.label.name
        : when.isEmpty()                    ? LabSheet::tr("Messung")
                                            : LabSheet::tr("Messung vom %1").arg(when);
    texts.taken = (when.isEmpty() ? QString() : LabSheet::tr("Aufgenommen am %1 · ").arg(when))
        + RecordCountText(run.count());
    texts.note = run.label.note;

    const int without = static_cast<int>(std::count(run.whole.begin(), run.whole.end(), false));
    QString records = LabSheet::tr("Datensätze: %1").arg(run.count());
    if (without > 0)
        records += LabSheet::tr(" (%1 ohne vollständige Antwort)").arg(without);
    texts.setup << LabSheet::tr("Intervall: %1").arg(IntervalText(run)) << records
                << LabSheet::tr("Einheit: %1").arg(UnitText(run.unit))
                << LabSheet::tr("Kalibrierfaktor: %1 V pro Stufe").arg(FormatFixed(run.calFactor, FactorDecimals, sep));
    texts.setup << (run.triggerRecord > 0
                        ? LabSheet::tr("Trigger: %1, Datensatz %2 bei t = 0").arg(run.triggerCondition).arg(run.triggerRecord)
                        : LabSheet::tr("Trigger: aus, die Zeit zählt ab REC"));

    if (run.count() > 0) {
        if (first < 0 || last < 0) {
            first = 0;
            last = run.count() - 1;
        }
        const auto stats = StatsBetween(run, first, last);
        texts.stats.heading = StatsHeading(first, last, stats[0].count);
        texts.stats.columnTitles = QStringList{QString()} + StatsColumnTitles();
        for (int c = 0; c < ViewChannels; ++c)
            texts.stats.rows << (QStringList{ChannelTitle(c)}
                                 + StatsRow(stats[static_cast<std::size_t>(c)], ChannelUnit(run.unit, c), sep));
    }

    const double span = run.count() > 0 ? PlannedSeconds(run, run.count() - 1) - PlannedSeconds(run, 0) : 0.0;
    const TimeFormat time = TimeFormatFor(run, TimeAxis::Planned, ScaleForSpan(span));
    for (const RunMarker& marker : run.markers) {
        const int i = marker.record - 1;
        if (i < 0 || i >= run.count())
            continue;
        QString line = LabSheet::tr("Datensatz %1 (t = %2)").arg(marker.record).arg(TimeText(PlannedSeconds(run, i), time, sep));
        if (!marker.text.isEmpty())
            line += QStringLiteral(": ") + marker.text;
        texts.markers << line;
    }
    return texts;
}

QString SuggestedBaseName(const ViewedRun& run)
{
    QString name = run.label.name.simplified();
    // What Windows, macOS or Linux refuse in a file name, and control characters.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("-"));
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name = name.left(MostNameLength).trimmed();
    if (!name.isEmpty() && name != QStringLiteral("-"))
        return name;
    if (run.taken.isValid())
        return run.taken.toString(QStringLiteral("'Messung-'yyyy-MM-dd-HHmmss"));
    return LabSheet::tr("Messung");
}

}  // namespace lumetra
