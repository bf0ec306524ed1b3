/*
 * Turns a run into the strings the lab sheet prints, without painting anything. LabSheetTextsOf
 * fills title, note, setup and one plain statistics row per channel, then hands the same texts to
 * AddQuantities, which appends conversions and formulas and overwrites the rows of converted
 * channels by index. The plain rows must therefore be in place first. The run is only read, and
 * decimals use the separator the caller passes.
 */
#include "lab_sheet_texts.h"

#include "cursor_stats.h"
#include "date_text.h"
#include "formula_channel.h"
#include "quantity_texts.h"
#include "number_format.h"
#include "run_list_text.h"
#include "run_quantities.h"
#include "run_values.h"
#include "series_span.h"
#include "view_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

// Holds nothing; it gives the free functions below a tr() with the translation context LabSheet.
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

// Up to ten significant digits without trailing zeros, so 0.5 becomes 0,5 when the separator is a
// comma. The hyphen becomes a true minus sign, also in an exponent.
QString Number(double value, QChar sep)
{
    return QString::number(value, 'g', 10).replace(QLatin1Char('.'), sep).replace(QLatin1Char('-'), QChar(0x2212));
}

// "= 100 · U − 50", "= U + 0,5", "= U".
QString ConversionText(const ChannelQuantity& q, QChar sep)
{
    // The equals sign comes from the caller's pattern. A factor of exactly 1 is left out, and the
    // offset's sign is written as the operator, so Number gets its absolute value: a = 100 and b =
    // -50 give 100 · U − 50.
    QString text = q.a == 1.0 ? QStringLiteral("U") : Number(q.a, sep) + QStringLiteral(" · U");
    if (q.b != 0.0)
        text += (q.b < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ")) + Number(std::abs(q.b), sep);
    return text;
}

// Expects first <= last and, for a run with records, one plain row per channel already in
// texts.stats.
void AddQuantities(LabSheetTexts& texts, const ViewedRun& run, const RunQuantities& q, int first, int last, QChar sep)
{
    std::array<bool, ConvertedChannels> converted{};
    for (int c = 0; c < ConvertedChannels; ++c) {
        const ChannelQuantity& quantity = q.channels[static_cast<std::size_t>(c)];
        if (quantity.isPlain())
            continue;
        converted[static_cast<std::size_t>(c)] = true;
        texts.channels << LabSheet::tr("%1: %2 = %3 (U in %4)")
                              .arg(ChannelTitle(c), TitleWithUnit(QuantityName(q, run, c), QuantityUnit(q, run, c)),
                                   ConversionText(quantity, sep), UnitSymbol(ChannelUnit(run.unit, c)));
    }
    const FormulaInputs inputs = FormulaInputsOf(q, run, AxisSeconds(run, TimeAxis::Planned));
    std::vector<FormulaSeries> series;
    for (const CalculatedChannel& c : q.calculated) {
        series.push_back(EvaluateFormula(c.formula, inputs, c.derivativePoints));
        QString line = TitleWithUnit(c.name, c.unit) + QStringLiteral(" = ") + c.formula;
        if (c.formula.contains(QStringLiteral("ableitung")))
            line += LabSheet::tr(" (Ableitung geglättet über %1 Datensätze)").arg(c.derivativePoints);
        texts.calculated << line;
        // A formula problem takes the place of the sentence on records without a value; an empty
        // sentence adds no line.
        const QString sentence = series.back().problem.isNone() ? NoValueSentence(series.back())
                                                                : FormulaProblemText(series.back().problem);
        if (!sentence.isEmpty())
            texts.calculated << c.name + QStringLiteral(": ") + sentence;
    }
    if (!q.calculated.empty() && !q.constants.empty())
        texts.calculated << LabSheet::tr("Konstanten: %1").arg(ConstantsText(q.constants, sep));

    // Without records no statistics rows exist, so the replacement by index below would reach past
    // the list.
    if (run.count() == 0)
        return;
    // As the view's statistics: each channel in its quantity, then the calculated ones.
    const auto stats = StatsBetween(run, first, last, q.channels);
    for (int c = 0; c < ConvertedChannels; ++c) {
        if (!converted[static_cast<std::size_t>(c)])
            continue;
        // Replaces the plain row, with one decimal more than QuantityDecimals gives for the
        // channel.
        texts.stats.rows[c] = QStringList{QuantityName(q, run, c)}
                              + StatsRow(stats[static_cast<std::size_t>(c)], QuantityUnit(q, run, c),
                                         1 + QuantityDecimals(q, run, c), sep);
    }
    for (std::size_t k = 0; k < q.calculated.size(); ++k) {
        const std::vector<double>& values = series[k].values;
        if (static_cast<int>(values.size()) != run.count())
            continue;  // its formula no longer reads: said above
        texts.stats.rows << (QStringList{q.calculated[k].name}
                             + StatsRow(SeriesStatsBetween(values, first, last), q.calculated[k].unit,
                                        1 + SeriesDecimals(values), sep));
    }
}

}  // namespace

QString IntervalText(const ViewedRun& run)
{
    const std::int64_t us = run.plannedIntervalUs;
    // Whole seconds go to KeptRunInterval, everything else stays in milliseconds: 1500000 µs gives
    // 1500 ms, while 90000000 µs passes 90 seconds on.
    if (us < UsPerSecond || us % UsPerSecond != 0)
        return QStringLiteral("%1 ms").arg(us / UsPerMs);
    return KeptRunInterval(0, static_cast<int>(us / UsPerSecond));
}

LabSheetTexts LabSheetTextsOf(const ViewedRun& run, int first, int last, QChar sep, const RunQuantities& quantities)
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

    // One negative bound is enough to select the whole run. For an empty run the swap below leaves
    // -1 and 0, which go unread because the statistics here and in AddQuantities are skipped at a
    // count of 0.
    if (first < 0 || last < 0) {
        first = 0;
        last = run.count() - 1;
    }
    if (first > last)
        std::swap(first, last);
    if (run.count() > 0) {
        const auto stats = StatsBetween(run, first, last);
        texts.stats.heading = StatsHeading(first, last, stats[0].count);
        texts.stats.columnTitles = QStringList{QString()} + StatsColumnTitles();
        for (int c = 0; c < ViewChannels; ++c)
            texts.stats.rows << (QStringList{ChannelTitle(c)}
                                 + StatsRow(stats[static_cast<std::size_t>(c)], ChannelUnit(run.unit, c), sep));
    }
    AddQuantities(texts, run, quantities, first, last, sep);

    // The span from first to last record picks one time format, which all marker lines share.
    const double span = run.count() > 0 ? PlannedSeconds(run, run.count() - 1) - PlannedSeconds(run, 0) : 0.0;
    const TimeFormat time = TimeFormatFor(run, TimeAxis::Planned, ScaleForSpan(span));
    for (const RunMarker& marker : run.markers) {
        // Marker numbers start at 1, indices at 0: record 20 is index 19. Markers outside the run
        // are dropped.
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
    // simplified() turns line breaks and tabs into single spaces before the pattern sees them, so
    // these do not become hyphens.
    QString name = run.label.name.simplified();
    // What Windows, macOS or Linux refuse in a file name, and control characters.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("-"));
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // The cut can end on a space, hence the second trim.
    name = name.left(MostNameLength).trimmed();
    // A name made of one refused character, such as ?, is only a hyphen by now and gives way to
    // the time.
    if (!name.isEmpty() && name != QStringLiteral("-"))
        return name;
    if (run.taken.isValid())
        return run.taken.toString(QStringLiteral("'Messung-'yyyy-MM-dd-HHmmss"));
    return LabSheet::tr("Messung");
}

}  // namespace lumetra
