// A channel in its quantity (value = a · U + b) without a window: the
// statistics between the cursors, the readout and the differences, all five
// fits over time, the export's columns and the table's, against values
// worked out here from the records' codes. Names and units of any
// characters come through the export and the table as given.
#include "csv_export.h"
#include "csv_import.h"
#include "cursor_stats.h"
#include "data_file_run.h"
#include "number_format.h"
#include "record_columns.h"
#include "run_fit.h"
#include "run_quantities.h"
#include "view_texts.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

using namespace lumetra;

namespace {

// Builds small runs from known byte codes, converts CH1 by value = a · U + b, and compares what
// the library reports with the same arithmetic done here. The four cases of QuantityCases drive
// every test: CaseQuantity reads the current case back, FirstChannelAs hands it to channel 1, and
// Expected gives the value a record should show. RunOf marks records 5 and 17 as lacking a whole
// reply, so the gaps pass through the counts, the fits and the cells as well. The tests share no
// state; each one builds its own runs.
constexpr double Factor = 0.01965;
// Has to agree with plannedIntervalUs = 10000 in RunOf, because the expected slopes divide by it.
constexpr double IntervalSeconds = 0.01;
// The vectors are indexed from 0, so record 5 sits at index 4 and record 17 at index 16. The range
// {4, 4} in the statistics test counts on the first of these being a gap.
constexpr int NoReplyA = 5;   // records (1-based) without a whole reply
constexpr int NoReplyB = 17;

// CH1 as `code(k)` for record k (1-based), the other channels fixed.
ViewedRun RunOf(int n, const std::function<int(int)>& code)
{
    ViewedRun run;
    run.calFactor = Factor;
    run.plannedIntervalUs = 10000;
    for (int k = 1; k <= n; ++k) {
        // The cast keeps the low eight bits, so code(k) has to stay within 0 to 255. CH2 is fixed
        // at code 100, which the tests look for as 100 · 0.01965 = 1.965 V.
        run.records.push_back(SampleRecord{std::uint8_t(code(k)), 100, 50, 200});
        // A record without a whole reply still carries its code; the flag alone tells the two
        // kinds apart, so both vectors must grow together.
        run.whole.push_back(k != NoReplyA && k != NoReplyB);
    }
    return run;
}

// 37 and 230 have no common factor, so the 60 codes all differ and jump about between 10 and 239.
// Record 1 gets 10 + 37 = 47, record 10 gets 10 + 370 % 230 = 150 and record 30 gets 10 + 1110 %
// 230 = 200.
ViewedRun MixedRun()
{
    return RunOf(60, [](int k) { return 10 + (k * 37) % 230; });
}

// Sets the quantity of channel 1 and leaves the other three at their defaults, which the tests
// expect to read as plain volts.
RunQuantities FirstChannelAs(const ChannelQuantity& q)
{
    RunQuantities quantities;
    quantities.channels[0] = q;
    return quantities;
}

// Record i's CH1 in the quantity, worked out from its code; NaN without a whole reply.
double Expected(const ViewedRun& run, const ChannelQuantity& q, int i)
{
    // NaN compares unequal even to itself, so callers ask whole or std::isnan before they compare.
    if (!run.whole[std::size_t(i)])
        return std::nan("");
    // Record 10 with a = 100 and b = -50: 150 · 0.01965 = 2.9475 V, so 244.75.
    return q.a * (run.records[std::size_t(i)].Ch1 * Factor) + q.b;
}

// The tolerance is relative for wanted values above 1 in size and absolute below that. A wanted 0
// therefore still leaves room for rounding, where a purely relative bound would demand an exact
// match.
bool Near(double got, double want, double relative = 1e-9)
{
    return std::abs(got - want) <= relative * std::max(1.0, std::abs(want));
}

// Uses the library's own FormatFixed, so the text comparisons check the value, the number of
// decimals and the separator, not the rounding routine itself.
QString Number(double v, int decimals, QChar sep = QLatin1Char(','))
{
    return FormatFixed(v, decimals, sep);
}

}  // namespace

// Qt Test runs each slot once for every row set up by the slot of the same name with _data
// appended, so the two names must stay paired. A row that fails does not keep the following rows
// from running.
class TestViewConverted : public QObject {
    Q_OBJECT

private slots:
    void statsInTheQuantity_data();
    void statsInTheQuantity();
    void readoutsInTheQuantity_data();
    void readoutsInTheQuantity();
    void linearFitsInTheQuantity_data();
    void linearFitsInTheQuantity();
    void nonlinearFitsFollowTheConversion_data();
    void nonlinearFitsFollowTheConversion();
    void exportInTheQuantity_data();
    void exportInTheQuantity();
    void tableInTheQuantity_data();
    void tableInTheQuantity();
};

namespace {

// The cases of each test: a temperature sensor, no conversion at all, a
// negative a with a name and unit of awkward characters, a bare factor.
void QuantityCases()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownUnit");
    QTest::addColumn<int>("decimals");  // of the readouts: three significant digits of the full scale
    // The top code gives 255 · 0.01965 = 5.01 V, here 100 · 5.01 - 50 = 451, whose three digits
    // leave no decimals. The other cases end at 5.01, -9.02 and 2.51, which leave two each.
    QTest::newRow("Temperatur, a = 100, b = -50")
        << QStringLiteral("Temperatur") << QStringLiteral("°C") << 100.0 << -50.0 << QStringLiteral("Temperatur")
        << QStringLiteral("°C") << 0;
    // With no name and unit given, the channel is expected to show as CH1 in V; tests use this row
    // to check that nothing changes without a conversion.
    QTest::newRow("plain, a = 1, b = 0") << QString() << QString() << 1.0 << 0.0 << QStringLiteral("CH1")
                                         << QStringLiteral("V") << 2;
    // The semicolon and the quotes in the name force quoting in the CSV heading. The negative a
    // turns the order round, so the largest voltage becomes the minimum.
    QTest::newRow("negative a, odd characters")
        << QStringLiteral("I; \"Ω\"") << QStringLiteral("µA") << -2.0 << 1.0 << QStringLiteral("I; \"Ω\"")
        << QStringLiteral("µA") << 2;
    QTest::newRow("a factor alone") << QStringLiteral("R") << QStringLiteral("kΩ") << 0.5 << 0.0
                                    << QStringLiteral("R") << QStringLiteral("kΩ") << 2;
}

// QFETCH reads from the row being run, so this works from a helper too, but only while a test fed
// by QuantityCases is running. The column names and types must match those added there.
ChannelQuantity CaseQuantity()
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(double, a);
    QFETCH(double, b);
    return {name, unit, a, b};
}

}  // namespace

void TestViewConverted::statsInTheQuantity_data()
{
    QuantityCases();
}

// Collects the expected values record by record and works out count, extremes, mean and deviation
// from them, then holds both StatsBetween and the series form against the result.
void TestViewConverted::statsInTheQuantity()
{
    const ChannelQuantity q = CaseQuantity();
    const ViewedRun run = MixedRun();
    RunQuantities quantities = FirstChannelAs(q);
    // The first two ranges are the same cursors in either order and must give the same 37 values:
    // 39 records less the two gaps. The whole run gives 58, and {4, 4} covers a gap alone and
    // gives none.
    for (const auto& [first, last] : {std::pair{2, 40}, std::pair{40, 2}, std::pair{0, 59}, std::pair{4, 4}}) {
        std::vector<double> v;
        for (int i = std::min(first, last); i <= std::max(first, last); ++i)
            if (run.whole[std::size_t(i)])
                v.push_back(Expected(run, q, i));
        const auto stats = StatsBetween(run, first, last, quantities.channels);
        const ChannelStats& s = stats[0];
        QCOMPARE(s.count, int(v.size()));
        // Without values there is no mean to divide out and no extreme to dereference, so the case
        // ends once the count is checked.
        if (v.empty()) {
            QCOMPARE(s.count, 0);
            continue;
        }
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
        double squares = 0.0;
        for (double x : v)
            squares += (x - mean) * (x - mean);
        QVERIFY(Near(s.minimum, *std::min_element(v.begin(), v.end())));
        QVERIFY(Near(s.maximum, *std::max_element(v.begin(), v.end())));
        QVERIFY(Near(s.mean, mean));
        // The deviation divides by n - 1, so it exists from two values on.
        QCOMPARE(s.deviation.has_value(), v.size() > 1);
        if (s.deviation)
            QVERIFY(Near(*s.deviation, std::sqrt(squares / double(v.size() - 1)), 1e-7));
        // The other channels keep their volts; the series of the quantity gives the same.
        QVERIFY(Near(stats[1].mean, 100 * Factor));
        // The series holds values already converted and has to mark the gaps itself, since
        // SeriesStatsBetween is not given the run's whole flags.
        const ChannelStats series = SeriesStatsBetween(QuantitySeries(quantities, run, 0), first, last);
        QCOMPARE(series.count, s.count);
        QVERIFY(Near(series.mean, s.mean) && Near(series.minimum, s.minimum) && Near(series.maximum, s.maximum));
    }
    // A row as the statistics table shows it: the quantity's unit, one decimal more than a reading.
    QFETCH(QString, shownUnit);
    QFETCH(int, decimals);
    const ChannelStats s = StatsBetween(run, 0, 59, quantities.channels)[0];
    // The row's first cell is the minimum and its third the mean. With a = 100 a reading has no
    // decimals, so these cells show one.
    const QStringList row = StatsRow(s, QuantityUnit(quantities, run, 0), QuantityDecimals(quantities, run, 0) + 1,
                                     QLatin1Char(','));
    QCOMPARE(row[0], Number(s.minimum, decimals + 1) + QLatin1Char(' ') + shownUnit);
    QCOMPARE(row[2], Number(s.mean, decimals + 1) + QLatin1Char(' ') + shownUnit);
}

void TestViewConverted::readoutsInTheQuantity_data()
{
    QuantityCases();
}

// Checks the texts at one cursor, between two cursors and against another run, searching each for
// the fragment built here from the expected value.
void TestViewConverted::readoutsInTheQuantity()
{
    const ChannelQuantity q = CaseQuantity();
    QFETCH(QString, shownName);
    QFETCH(QString, shownUnit);
    QFETCH(int, decimals);
    const ViewedRun run = MixedRun();
    const RunQuantities quantities = FirstChannelAs(q);
    QCOMPARE(QuantityDecimals(quantities, run, 0), decimals);
    const TimeFormat time{TimeScale::Seconds, 2};
    // Index 9 is record 10, which has a whole reply.
    const int i = 9;
    const QString readout = RecordReadout(run, i, TimeAxis::Planned, time, QLatin1Char(','), quantities.channels);
    const QString value = shownName + QStringLiteral(" = ") + Number(Expected(run, q, i), decimals) + QLatin1Char(' ')
        + shownUnit;
    QVERIFY2(readout.contains(value), qPrintable(readout + QStringLiteral(" | ") + value));
    // The raw reading follows in brackets when a conversion changes the number, for example " (CH1
    // = 2,95 V)" for record 10. In the plain case it would repeat the value and must be absent.
    const QString reading = QStringLiteral(" (CH1 = ") + Number(run.records[std::size_t(i)].Ch1 * Factor, 2)
        + QStringLiteral(" V)");
    const bool converts = q.a != 1.0 || q.b != 0.0;
    QCOMPARE(readout.contains(reading), converts);
    QVERIFY(readout.contains(QStringLiteral("CH2 = ") + Number(100 * Factor, 2) + QStringLiteral(" V")));
    // Without a conversion the text has to equal that of the overload that knows no quantities.
    if (!converts)
        QCOMPARE(readout, RecordReadout(run, i, TimeAxis::Planned, time, QLatin1Char(',')));
    QVERIFY(RecordReadout(run, NoReplyA - 1, TimeAxis::Planned, time, QLatin1Char(','), quantities.channels)
                .endsWith(QStringLiteral("keine vollständige Antwort")));

    // From record 10 to record 30: the difference scales by a alone, b drops out.
    const std::vector<double> keys = AxisSeconds(run, TimeAxis::Planned);
    const int j = 29;
    // Codes 150 and 200 differ by 50 · 0.01965 = 0.9825 V. With a = 100 that makes 98.25, shown as
    // 98, and over the 0.2 s between the records a slope of 491.25 per second.
    const double dv = Expected(run, q, j) - Expected(run, q, i);
    const QString diff = DifferenceReadout(run, keys, i, j, time, QLatin1Char(','), quantities.channels);
    const QString want = QStringLiteral("Δ") + shownName + QStringLiteral(" = ") + Number(dv, decimals)
        + QLatin1Char(' ') + shownUnit + QStringLiteral(" (") + SlopeText(dv / (keys[std::size_t(j)] - keys[std::size_t(i)]), QLatin1Char(','))
        + QLatin1Char(' ') + shownUnit + QStringLiteral("/s)");
    QVERIFY2(diff.contains(want), qPrintable(diff + QStringLiteral(" | ") + want));
    // The number behind the text, checked unrounded and against the codes directly, so b does not
    // enter the expectation at all.
    QVERIFY(Near(DifferenceBetween(run, keys, i, j, quantities.channels).values[0].value(),
                 q.a * (run.records[std::size_t(j)].Ch1 - run.records[std::size_t(i)].Ch1) * Factor));

    // A run compared, read at the cursor in the same quantity.
    const RunValuesAt other{QStringLiteral("2"), {1.25, std::nullopt, 2.0, 3.0}};
    const QString compared =
        CompareReadoutText(0.2, time, {other}, {true, true, false, false}, run, quantities.channels, QLatin1Char(','));
    QVERIFY2(compared.contains(QStringLiteral("Messung 2:   ") + shownName + QStringLiteral(" = ")
                               + Number(q.a * 1.25 + q.b, decimals) + QLatin1Char(' ') + shownUnit
                               + QStringLiteral("   CH2 = –")),
             qPrintable(compared));
    if (!converts)
        QCOMPARE(compared, CompareReadoutText(0.2, time, {other}, {true, true, false, false}, Unit::Volt, QLatin1Char(',')));
}

void TestViewConverted::linearFitsInTheQuantity_data()
{
    QuantityCases();
}

// Fits the three polynomial models to an exact line, so the wanted parameters follow directly from
// a and b, and then checks the text made from each fit.
void TestViewConverted::linearFitsInTheQuantity()
{
    // CH1 rises one count a record: U = Factor · k, t = k · 10 ms, so the
    // quantity is a line of slope a · Factor / 10 ms through b at t = 0.
    const ChannelQuantity q = CaseQuantity();
    QFETCH(QString, shownName);
    QFETCH(QString, shownUnit);
    // Codes 1 to 200 fit a byte, so the line runs without a wrap. The times end at 2 s, inside the
    // 3 s asked for below, so the two gaps alone bring the 200 points down to 198.
    const ViewedRun run = RunOf(200, [](int k) { return k; });
    const std::vector<double> keys = AxisSeconds(run, TimeAxis::Planned);
    const FitPoints points = FitPointsBetween(run, keys, TimeAxis::Planned, 0, Unit::Volt, 0.0, 3.0, q);
    QCOMPARE(int(points.values.size()), 198);
    QCOMPARE(points.withoutWholeReply, 2);
    for (std::size_t k = 0; k < points.values.size(); ++k)
        QVERIFY(Near(points.values[k], q.a * Factor * points.seconds[k] / IntervalSeconds + q.b));
    // With a = 100: 100 · 0.01965 / 0.01 = 196.5 per second.
    const double slope = q.a * Factor / IntervalSeconds;
    FitSubject subject;
    subject.name = QuantityName(FirstChannelAs(q), run, 0);
    subject.ownUnit = QuantityUnit(FirstChannelAs(q), run, 0);
    subject.runName = QStringLiteral("1");
    subject.to = 2.0;
    struct Model {
        FitModel model;
        std::vector<double> want;  // NaN: not checked
        QStringList units;
    };
    const double none = std::nan("");
    // Parameters stand from the highest power down. On an exact line the quadratic term must
    // vanish, and a line through the origin can match the slope just where b is 0; elsewhere its
    // value is skipped while its unit is still checked.
    const std::vector<Model> models{
        {FitModel::Linear, {slope, q.b}, {shownUnit + QStringLiteral("/s"), shownUnit}},
        {FitModel::Quadratic, {0.0, slope, q.b}, {shownUnit + QStringLiteral("/s²"), shownUnit + QStringLiteral("/s"), shownUnit}},
        {FitModel::Proportional, {q.b == 0.0 ? slope : none}, {shownUnit + QStringLiteral("/s")}},
    };
    for (const Model& m : models) {
        const FitResult fit = FitCurve(m.model, points.seconds, points.values);
        QVERIFY(fit.ok());
        // All parameters share a bound taken from the slope, so the wanted 0 of the quadratic term
        // is not held to exactness. With a slope of 196.5 it is about 0.0002.
        for (std::size_t p = 0; p < m.want.size(); ++p)
            if (!std::isnan(m.want[p]))
                QVERIFY2(std::abs(fit.parameters[p].value - m.want[p]) < 1e-6 * std::max(1.0, std::abs(slope)),
                         qPrintable(FitModelName(m.model)));
        const QString text = FitResultText(fit, points, subject, QLatin1Char(','));
        QVERIFY2(text.startsWith(FitModelName(m.model) + QStringLiteral(" an ") + shownName + QStringLiteral(" der Messung 1")),
                 qPrintable(text));
        const QStringList lines = text.split(QLatin1Char('\n'));
        const std::vector<QString> names = FitParameterNames(m.model);
        for (int p = 0; p < m.units.size(); ++p)
            QVERIFY2(lines[p + 1].startsWith(names[std::size_t(p)] + QStringLiteral(" = "))
                         && lines[p + 1].endsWith(QLatin1Char(' ') + m.units[p]),
                     qPrintable(lines[p + 1]));
        QVERIFY2(text.contains(QLatin1Char(' ') + shownUnit + QStringLiteral("   N = 198")), qPrintable(text));
    }
}

void TestViewConverted::nonlinearFitsFollowTheConversion_data()
{
    QuantityCases();
}

void TestViewConverted::nonlinearFitsFollowTheConversion()
{
    // The same records fitted in volts and in the quantity: the amplitude
    // and the offset follow a · U + b, the time constant and the frequency
    // stay, the scatter scales by |a|.
    const ChannelQuantity q = CaseQuantity();
    QFETCH(QString, shownUnit);
    // Starts at 20 + 196 = 216 and sinks to 20. Rounding to whole codes leaves some scatter, which
    // is why the converted fit is compared with the volt fit and not with the constants used here.
    const ViewedRun decay = RunOf(300, [](int k) { return 20 + int(std::lround(200 * std::exp(-k * 0.01 / 0.5))); });
    // Four periods of 2 Hz between codes 20 and 220, inside the range of a byte.
    const ViewedRun sine =
        RunOf(200, [](int k) { return 120 + int(std::lround(100 * std::sin(2 * M_PI * 2.0 * k * 0.01))); });
    struct Case {
        FitModel model;
        const ViewedRun* run;
        // The sine has a parameter at index 2 that is not compared, because a negative a may shift
        // it. Its offset therefore sits at 3, against 2 for the exponential.
        int amplitude, rate, offset;  // parameter indices
    };
    for (const Case& c : {Case{FitModel::Exponential, &decay, 0, 1, 2}, Case{FitModel::Sine, &sine, 0, 1, 3}}) {
        const std::vector<double> keys = AxisSeconds(*c.run, TimeAxis::Planned);
        const FitPoints volts = FitPointsBetween(*c.run, keys, TimeAxis::Planned, 0, Unit::Volt, 0.0, 3.0);
        // Same run, same time range and same channel as the volt points; q is the sole difference,
        // so any other change in the fit would come from the conversion.
        const FitPoints converted = FitPointsBetween(*c.run, keys, TimeAxis::Planned, 0, Unit::Volt, 0.0, 3.0, q);
        const FitResult raw = FitCurve(c.model, volts.seconds, volts.values);
        const FitResult fit = FitCurve(c.model, converted.seconds, converted.values);
        QVERIFY(raw.ok() && fit.ok());
        const auto value = [](const FitResult& r, int p) { return r.parameters[std::size_t(p)].value; };
        // A sine turned over by a negative a has the other sign or half a period's phase: the size counts.
        QVERIFY2(Near(std::abs(value(fit, c.amplitude)), std::abs(q.a * value(raw, c.amplitude)), 1e-4),
                 qPrintable(FitModelName(c.model)));
        QVERIFY(Near(value(fit, c.rate), value(raw, c.rate), 1e-4));
        QVERIFY(Near(value(fit, c.offset), q.a * value(raw, c.offset) + q.b, 1e-4));
        QVERIFY(Near(fit.rmse, std::abs(q.a) * raw.rmse, 1e-3));
        FitSubject subject;
        subject.name = QuantityName(FirstChannelAs(q), *c.run, 0);
        subject.ownUnit = QuantityUnit(FirstChannelAs(q), *c.run, 0);
        const QStringList lines = FitResultText(fit, converted, subject, QLatin1Char(',')).split(QLatin1Char('\n'));
        QVERIFY2(lines[1].startsWith(QStringLiteral("A = ")) && lines[1].endsWith(QLatin1Char(' ') + shownUnit),
                 qPrintable(lines[1]));
        QVERIFY(lines[c.offset + 1].startsWith(QStringLiteral("C = ")) && lines[c.offset + 1].endsWith(QLatin1Char(' ') + shownUnit));
        QVERIFY(lines[2].endsWith(c.model == FitModel::Sine ? QStringLiteral(" Hz") : QStringLiteral(" s")));
    }
}

void TestViewConverted::exportInTheQuantity_data()
{
    QuantityCases();
}

// Exports the run with the converted column in both conventions, checks the heading and every
// record's cells, and reads the bytes back to see that the added column does not disturb the
// import.
void TestViewConverted::exportInTheQuantity()
{
    const ChannelQuantity q = CaseQuantity();
    QFETCH(QString, shownName);
    QFETCH(QString, shownUnit);
    QFETCH(int, decimals);
    const ViewedRun run = MixedRun();
    const RunQuantities quantities = FirstChannelAs(q);
    const std::vector<CsvColumn> columns = QuantityCsvColumns(quantities, run);
    // A plain channel adds no column, since it would repeat the reading; nothing further is left
    // to check for that case.
    if (q.isPlain()) {
        QVERIFY(columns.empty());
        return;
    }
    QCOMPARE(columns.size(), std::size_t(1));
    const QString title = shownName + QStringLiteral(" [") + shownUnit + QLatin1Char(']');
    for (const CsvConvention convention : {CsvConvention::SemicolonRegional, CsvConvention::CommaPoint}) {
        const QChar field = convention == CsvConvention::CommaPoint ? QLatin1Char(',') : QLatin1Char(';');
        const QChar point = convention == CsvConvention::CommaPoint ? QLatin1Char('.') : QLatin1Char(',');
        const QByteArray bytes = CsvBytes(run, convention, QLatin1Char(','), columns);
        const QStringList lines = QString::fromUtf8(bytes).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
        // The title as given, quoted where it holds the separator or a quote (doubled).
        QString quoted = title;
        // The odd name holds quotes, so it is quoted in both conventions: I; "Ω" [µA] becomes "I;
        // ""Ω"" [µA]".
        if (title.contains(field) || title.contains(QLatin1Char('"')))
            quoted = QLatin1Char('"') + QString(title).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
        QVERIFY2(lines[0].endsWith(QStringLiteral("vollständig") + field + quoted), qPrintable(lines[0]));
        // Each record's value in the quantity after the run's own columns; empty without a whole reply.
        for (int i = 0; i < run.count(); ++i) {
            const QString last = lines[i + 1].section(field, -1);
            const double want = Expected(run, q, i);
            // One decimal more than a readout: record 1 has 0.92355 V, with a = 100 and b = -50
            // that is 42.355, written as 42,4 or 42.4.
            QCOMPARE(last, std::isnan(want) ? QString() : Number(want, decimals + 1, point));
            // The run's own columns stay its readings.
            QCOMPARE(lines[i + 1].section(field, 1, 1), Number(run.records[std::size_t(i)].Ch1 * Factor, 2, point));
        }
        // Read back as the run it was.
        const Parsed<Run> read = ReadCsvExport(bytes, CsvFactors(Factor));
        QVERIFY2(read, qPrintable(read.why()));
        const ViewedRun again = ViewedRunOf(read.value());
        QCOMPARE(again.count(), run.count());
        for (int i = 0; i < run.count(); ++i)
            QCOMPARE(again.records[std::size_t(i)].Ch1, run.records[std::size_t(i)].Ch1);
        QCOMPARE(again.whole, run.whole);
    }
}

void TestViewConverted::tableInTheQuantity_data()
{
    QuantityCases();
}

// Puts a converted column and a calculated one into the record table and checks their place, their
// cells and the text copied from them.
void TestViewConverted::tableInTheQuantity()
{
    const ChannelQuantity q = CaseQuantity();
    QFETCH(QString, shownName);
    QFETCH(QString, shownUnit);
    QFETCH(int, decimals);
    const ViewedRun run = MixedRun();
    const QString title = shownName + QStringLiteral(" [") + shownUnit + QLatin1Char(']');
    const std::vector<double> calculated{1.5, std::nan(""), 2.25};  // shorter than the run: a growing run
    const std::vector<RecordColumn> columns =
        RecordColumns(run, {QuantityColumn(0, title, q, decimals), SeriesColumn(QStringLiteral("P; \"x\" [mW]"), calculated, 2)});
    // After the channels in their readings, before "vollständig".
    QCOMPARE(columns[6].title, QStringLiteral("CH4 [V]"));
    QCOMPARE(columns[7].title, title);
    QCOMPARE(columns[8].title, QStringLiteral("P; \"x\" [mW]"));
    QCOMPARE(columns[9].title, QStringLiteral("vollständig"));
    for (int i = 0; i < run.count(); ++i) {
        const double want = Expected(run, q, i);
        // Unlike the export, the table is given the readout's own number of decimals, so record 1
        // shows 42 here where the export writes 42,4.
        QCOMPARE(columns[7].cell(run, i, QLatin1Char(',')), std::isnan(want) ? QString() : Number(want, decimals));
    }
    // A NaN at index 1 and an index past the three calculated values both have to give an empty
    // cell, not a number or a read beyond the end.
    QCOMPARE(columns[8].cell(run, 0, QLatin1Char(',')), QStringLiteral("1,50"));
    QCOMPARE(columns[8].cell(run, 1, QLatin1Char(',')), QString());
    QCOMPARE(columns[8].cell(run, 40, QLatin1Char(',')), QString());
    // Copied for a spreadsheet: the titles as given.
    const QString copied = TabSeparatedCells(run, columns, {0}, {7, 8}, QLatin1Char('.'));
    QCOMPARE(copied, title + QStringLiteral("\tP; \"x\" [mW]\n") + Number(Expected(run, q, 0), decimals, QLatin1Char('.'))
                         + QStringLiteral("\t1.50\n"));
}

// Runs with a core application and no GUI. The moc include below is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestViewConverted)
#include "tst_view_converted.moc"
