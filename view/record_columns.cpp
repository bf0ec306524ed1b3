/*
 * Builds the columns of the records' table and writes chosen cells as tab-separated text. A
 * column's function receives the run when a cell is asked for, so it reads current records, but
 * the unit and decimals it uses were captured when the column was made. Columns therefore have to
 * be built anew when the run's unit changes. Record indices start at 0 here, while markers and the
 * shown record number count from 1.
 */
#include "record_columns.h"

#include "number_format.h"
#include "run_values.h"
#include "view_texts.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace lumetra {

namespace {

class RecordTexts {
    Q_DECLARE_TR_FUNCTIONS(RecordTexts)
};

// Send times are kept to the microsecond.
constexpr int MeasuredDecimals = 6;

// Returns the range of markers on record i, with both ends equal when it has none. The binary
// search needs run.markers sorted by record. With markers on records 1, 3, 3 and 7, i = 2 looks
// for record 3 and yields the second and third marker; i = 4 looks for record 5 and yields an
// empty range at the fourth.
auto MarkersOf(const ViewedRun& run, int i)
{
    const int record = i + 1;
    const auto from = std::lower_bound(run.markers.begin(), run.markers.end(), record,
                                       [](const RunMarker& m, int r) { return m.record < r; });
    auto to = from;
    while (to != run.markers.end() && to->record == record)
        ++to;
    return std::make_pair(from, to);
}

RecordColumn ChannelColumn(const ViewedRun& run, int channel)
{
    // Fixed here for title and cells alike, so the unit in the heading and the numbers below it
    // agree.
    const Unit unit = ChannelUnit(run.unit, channel);
    return {QStringLiteral("CH%1 [%2]").arg(channel + 1).arg(UnitSymbol(unit)), true,
            [channel, unit](const ViewedRun& r, int i, QChar sep) {
                // A record without a whole reply gets an empty cell instead of a number made from
                // incomplete data.
                if (!r.whole[static_cast<std::size_t>(i)])
                    return QString();
                return FormatFixed(ChannelValue(r, i, channel), UnitDecimals(unit), sep);
            }};
}

}  // namespace

bool IsMarked(const ViewedRun& run, int i)
{
    const auto [from, to] = MarkersOf(run, i);
    return from != to;
}

QString MarkerTextAt(const ViewedRun& run, int i)
{
    const auto [from, to] = MarkersOf(run, i);
    QStringList texts;
    // Markers on the same record keep their order in the run; one without a text still leaves a
    // trace in the cell.
    for (auto m = from; m != to; ++m)
        texts << (m->text.isEmpty() ? RecordTexts::tr("(markiert)") : m->text);
    return texts.join(QStringLiteral("; "));
}

RecordColumn QuantityColumn(int channel, const QString& title, const ChannelQuantity& quantity, int decimals)
{
    return {title, true, [channel, quantity, decimals](const ViewedRun& r, int i, QChar sep) {
                // Tested before converting, since the conversion would turn a missing value into a
                // plausible number.
                if (!r.whole[static_cast<std::size_t>(i)])
                    return QString();
                return FormatFixed(Converted(quantity, ChannelValue(r, i, channel)), decimals, sep);
            }};
}

RecordColumn SeriesColumn(const QString& title, std::vector<double> values, int decimals)
{
    // Shared: the table copies its columns whenever the run is shown anew.
    auto shared = std::make_shared<const std::vector<double>>(std::move(values));
    return {title, true, [shared, decimals](const ViewedRun&, int i, QChar sep) {
                // The values may be fewer than the records, for instance after the run has grown;
                // a record past their end counts as NaN and so gets an empty cell.
                const double v = i < static_cast<int>(shared->size()) ? (*shared)[static_cast<std::size_t>(i)] : std::numeric_limits<double>::quiet_NaN();
                return std::isfinite(v) ? FormatFixed(v, decimals, sep) : QString();
            }};
}

std::vector<RecordColumn> RecordColumns(const ViewedRun& run, const std::vector<RecordColumn>& extra)
{
    std::vector<RecordColumn> columns;
    columns.push_back({RecordTexts::tr("Datensatz"), true,
                       [](const ViewedRun&, int i, QChar) { return QString::number(i + 1); }});
    // Worked out once for the whole column, so its cells share the same number of decimals.
    const int planned = TimeDecimals(run, TimeAxis::Planned);
    columns.push_back({RecordTexts::tr("geplant [s]"), true, [planned](const ViewedRun& r, int i, QChar sep) {
                           return FormatFixed(PlannedSeconds(r, i), planned, sep);
                       }});
    columns.push_back({RecordTexts::tr("gemessen [s]"), true, [](const ViewedRun& r, int i, QChar sep) {
                           const std::optional<double> t = MeasuredSeconds(r, i);
                           // Not every record has a measured time; without one the cell stays
                           // empty and the planned time is not put in its place.
                           return t ? FormatFixed(*t, MeasuredDecimals, sep) : QString();
                       }});
    for (int c = 0; c < ViewChannels; ++c)
        columns.push_back(ChannelColumn(run, c));
    // The extra columns follow the channels directly, so the two text columns stay last however
    // many are added.
    columns.insert(columns.end(), extra.begin(), extra.end());
    columns.push_back({RecordTexts::tr("vollständig"), false, [](const ViewedRun& r, int i, QChar) {
                           return r.whole[static_cast<std::size_t>(i)] ? RecordTexts::tr("ja") : RecordTexts::tr("nein");
                       }});
    columns.push_back({RecordTexts::tr("Markierung"), false,
                       [](const ViewedRun& r, int i, QChar) { return MarkerTextAt(r, i); }});
    return columns;
}

// Entries of `columnIndices` must be valid for `columns`, and `rows` must be records of the run,
// as neither is checked here. Without rows the result is the title line alone.
QString TabSeparatedCells(const ViewedRun& run, const std::vector<RecordColumn>& columns,
                          const std::vector<int>& rows, const std::vector<int>& columnIndices, QChar sep)
{
    // A text cell may hold what would break the table's shape.
    auto clean = [](QString text) {
        // A marker text with a tab would otherwise shift the cells after it, and one with a line
        // break would start a new row.
        return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    QStringList lines;
    QStringList titles;
    for (int c : columnIndices)
        titles << clean(columns[static_cast<std::size_t>(c)].title);
    lines << titles.join(QLatin1Char('\t'));
    for (int i : rows) {
        QStringList cells;
        for (int c : columnIndices)
            cells << clean(columns[static_cast<std::size_t>(c)].cell(run, i, sep));
        lines << cells.join(QLatin1Char('\t'));
    }
    // join() sets breaks between lines only; the last line gets its own here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace lumetra
