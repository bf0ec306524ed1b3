/*
 * Merges several runs into one CSV table with a shared time column. OverlayCsvBytes collects the
 * times of all runs as whole microseconds, sorts them, drops duplicates and then walks every run
 * once alongside that list. WriteOverlayCsv builds the complete bytes in memory before it opens
 * the way to the file.
 */
#include "overlay_csv.h"

#include "number_format.h"
#include "run_compare.h"
#include "view_texts.h"
#include "whole_file.h"

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr int ValueDecimals = 2;  // as the data file and the single run's export

// Times are merged in whole microseconds, which is what runs keep.
std::int64_t Micros(double seconds)
{
    // Rounding lets times that differ only in the last bits of a double fall on one row: 0.02 s
    // gives 20000.
    return std::llround(seconds * 1e6);
}

QChar FieldSeparator(CsvConvention convention)
{
    return convention == CsvConvention::CommaPoint ? QLatin1Char(',') : QLatin1Char(';');
}

}  // namespace

QByteArray OverlayCsvHeading(const std::vector<OverlayCsvRun>& runs, Unit shownUnit, CsvConvention convention)
{
    QStringList fields{QStringLiteral("Zeit [s]")};
    for (const OverlayCsvRun& r : runs)
        for (int c = 0; c < ViewChannels; ++c)
            fields << QStringLiteral("Messung %1 %2 [%3]")
                          .arg(r.name, ChannelTitle(c), UnitSymbol(ChannelUnit(shownUnit, c)));
    return fields.join(FieldSeparator(convention)).toUtf8();
}

QByteArray OverlayCsvBytes(const std::vector<OverlayCsvRun>& runs, TimeAxis axis, Unit shownUnit,
                           CsvConvention convention, QChar regionalSeparator)
{
    // With commas between the fields the decimals need a point, whatever the regional separator
    // is.
    const QChar sep = convention == CsvConvention::CommaPoint ? QLatin1Char('.') : regionalSeparator;
    // Each run's records with a time of their own, as (µs, index), in time order.
    std::vector<std::vector<std::pair<std::int64_t, int>>> timed(runs.size());
    std::vector<std::int64_t> times;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const ViewedRun& run = *runs[r].run;
        for (int i = 0; i < run.count(); ++i) {
            if (!HasTimeOn(run, i, axis))
                continue;
            // keys needs an entry for each record index, rising with the index, since timed is not
            // sorted afterwards.
            const std::int64_t us = Micros((*runs[r].keys)[static_cast<std::size_t>(i)]);
            timed[r].emplace_back(us, i);
            times.push_back(us);
        }
    }
    std::sort(times.begin(), times.end());
    // unique() removes only neighbouring duplicates, so the sort has to come first.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // Whole milliseconds need three decimals; anything finer six.
    const bool millis = std::all_of(times.begin(), times.end(), [](std::int64_t us) { return us % 1000 == 0; });
    // 20000 µs is written as 0.020, but a single time such as 20500 µs puts the whole column at
    // six decimals.
    const int timeDecimals = millis ? 3 : 6;

    QByteArray bytes = ByteOrderMark + OverlayCsvHeading(runs, shownUnit, convention) + LineEnd;
    bytes.reserve(bytes.size() + qsizetype(times.size() * (12 + runs.size() * 4 * 6)));
    // One position per run. It only moves forward, because the rows and each run's times both
    // ascend.
    std::vector<std::size_t> next(runs.size(), 0);
    const QChar field = FieldSeparator(convention);
    for (const std::int64_t us : times) {
        QString line = FormatFixed(static_cast<double>(us) * 1e-6, timeDecimals, sep);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            auto& own = timed[r];
            std::size_t& k = next[r];
            while (k < own.size() && own[k].first < us)
                ++k;
            const bool here = k < own.size() && own[k].first == us;
            const int i = here ? own[k].second : -1;
            // The index is -1 without a record here, so the test of here must come first.
            const bool value = here && runs[r].run->whole[static_cast<std::size_t>(i)];
            for (int c = 0; c < ViewChannels; ++c) {
                // Written for an empty cell too, which keeps the later columns in place.
                line += field;
                if (value)
                    line += FormatFixed(ValueIn(*runs[r].run, i, c, shownUnit), ValueDecimals, sep);
            }
        }
        bytes += line.toUtf8() + LineEnd;
    }
    return bytes;
}

Outcome WriteOverlayCsv(const QString& path, const std::vector<OverlayCsvRun>& runs, TimeAxis axis,
                        Unit shownUnit, CsvConvention convention, QChar regionalSeparator)
{
    const QByteArray bytes = OverlayCsvBytes(runs, axis, shownUnit, convention, regionalSeparator);
    // A short write counts as failure.
    return WriteWholeFile(path, [&](QSaveFile& file) { return file.write(bytes) == bytes.size(); });
}

}  // namespace lumetra
