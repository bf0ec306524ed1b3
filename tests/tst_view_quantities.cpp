// The numbers behind calculated channels, without a window: formulas over
// channels and time, their problems and records without a value, the
// smoothed derivative, the running integral, the tangent and the area,
// each against a closed form worked out here.
#include "csv_export.h"
#include "formula_channel.h"
#include "quantities_bytes.h"
#include "quantity_texts.h"
#include "xy_points.h"
#include "run_quantities.h"
#include "run_values.h"
#include "series_calculus.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace lumetra;

namespace {

// NaN stands for a record without a value throughout these tests. It is unequal even to itself, so
// the checks ask std::isnan instead of comparing.
const double NaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Times(int n, double step, double start = 0.0)
{
    // n must not be negative, since the cast would turn it into a huge size.
    std::vector<double> t(static_cast<std::size_t>(n));
    // Each time is worked out from its index, not by adding step to the one before, so rounding
    // errors do not pile up over long series.
    for (int i = 0; i < n; ++i)
        t[static_cast<std::size_t>(i)] = start + i * step;
    return t;
}

// Inputs of n records 0.1 s apart: CH1 = 1 + i, CH2 = 2 · CH1, CH3 = -1, CH4 = 0.
FormulaInputs Ramp(int n)
{
    // The constants stay empty here; a test whose formula names one, such as R, has to add it to
    // the inputs itself.
    FormulaInputs in;
    in.t = Times(n, 0.1);
    for (auto& ch : in.channels)
        ch.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        in.channels[0][k] = 1.0 + i;
        in.channels[1][k] = 2.0 * (1.0 + i);
        in.channels[2][k] = -1.0;
        in.channels[3][k] = 0.0;
    }
    return in;
}

}  // namespace

// Each slot ending in _data fills a table, and QtTest then runs the slot of the same name once per
// row; the others run once. Every test builds its own inputs, so the order in which they run does
// not matter.
class TestViewQuantities : public QObject {
    Q_OBJECT
private slots:
    void formulaValues_data();
    void formulaValues();
    void formulaProblems_data();
    void formulaProblems();
    void recordsWithoutResult_data();
    void recordsWithoutResult();
    void recordWithoutWholeReplyHasNoValue();
    void derivativeOfRamp_data();
    void derivativeOfRamp();
    void derivativeOfParabolaIsExactInside();
    void integralOfConstantAndRamp_data();
    void integralOfConstantAndRamp();
    void integralBridgesGaps();
    void tangentOfExponential_data();
    void tangentOfExponential();
    void tangentOfLineHasNoScatter();
    void areaOfTriangleWave_data();
    void areaOfTriangleWave();
    void conversionNamesAndUnits();
    void constantsAsTyped_data();
    void constantsAsTyped();
    void tangentAndAreaTexts();
    void nearestAlongTheCurve();
    void pointsBetweenCursorsOrderedByX();
    void curveSamplesKeepShapeAndGaps();
    void quantitiesSurviveTheirBytes();
    void calculatedColumnsInTheExport();
};

void TestViewQuantities::formulaValues_data()
{
    // QFETCH looks a column up by its name and type, so both must agree with the fetching slot.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("expected");  // at record 3: CH1 = 4, CH2 = 8, t = 0.3, R = 100
    // Tests precedence: 8 - 4 * 2 + 3 / 4 is 8 - 8 + 0.75 = 0.75. Read strictly from left to right
    // it would give 2.75, and with whole-number division 0.
    QTest::newRow("arithmetic") << "CH2 - CH1 * 2 + 3 / 4" << 0.75;
    // Division and multiplication go from left to right: 4 / 100 * 1000 = 40, whereas 4 / (100 *
    // 1000) would be 0.00004.
    QTest::newRow("ohm") << "CH1 / R * 1000" << 40.0;
    QTest::newRow("power") << "CH1^2 + 2^0.5" << 16.0 + std::sqrt(2.0);
    QTest::newRow("sqrt exp ln") << "sqrt(CH1) + exp(t) + ln(CH2)" << 2.0 + std::exp(0.3) + std::log(8.0);
    QTest::newRow("log10") << "log10(CH1 * 25)" << 2.0;
    // The angles are radians: sin(pi / 2) = 1 and cos(0) * 0.3 = 0.3.
    QTest::newRow("trigonometry") << "sin(pi / 2) + cos(0) * t" << 1.3;
    // |-1| + min(4, 8) + max(4, 8, 10) = 1 + 4 + 10 = 15, with max() taking a third argument.
    QTest::newRow("abs min max") << "abs(CH3) + min(CH1, CH2) + max(CH1, CH2, 10)" << 15.0;
    QTest::newRow("e") << "e^2" << std::exp(2.0);
    QTest::newRow("time only") << "t * 10" << 3.0;
}

void TestViewQuantities::formulaValues()
{
    QFETCH(QString, formula);
    QFETCH(double, expected);
    FormulaInputs in = Ramp(6);
    in.constants = {{QStringLiteral("R"), 100.0}};
    // The last argument is the number of points for ableitung(); none of these formulas uses it,
    // so 5 has no effect on the values.
    const FormulaSeries s = EvaluateFormula(formula, in, 5);
    QVERIFY2(s.problem.isNone(), qPrintable(FormulaProblemText(s.problem)));
    QCOMPARE(int(s.values.size()), 6);
    QVERIFY2(std::abs(s.values[3] - expected) < 1e-9, qPrintable(QString::number(s.values[3], 'g', 12)));
    QCOMPARE(s.withoutReply + s.withoutResult, 0);
    QVERIFY(NoValueSentence(s).isEmpty());
}

void TestViewQuantities::formulaProblems_data()
{
    QTest::addColumn<QString>("formula");
    // When input is missing at the end, the place is one past the last character: "(CH1 + 2" has 8
    // characters and is reported at 9, "CH1 +" has 5 and is reported at 6. A 0 here just skips the
    // check of the place.
    QTest::addColumn<int>("position");  // as shown, 1-based; 0 for no place
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown name") << "CH1 * X" << 7 << "„X“ ist kein bekannter Name";
    QTest::newRow("unknown after umlaut") << "ä + 1" << 1 << "„ä“ ist in Formeln kein zulässiges Zeichen";
    QTest::newRow("open bracket") << "(CH1 + 2" << 9 << "Klammer";
    QTest::newRow("closing bracket") << "CH1 + 2)" << 8 << "Klammer „)“ an falscher Stelle";
    QTest::newRow("ends early") << "CH1 +" << 6 << "endet zu früh";
    QTest::newRow("decimal comma") << "CH1 * 1,5" << 8 << "Punkt";
    QTest::newRow("empty") << "" << 0 << "leer";
    QTest::newRow("two operators") << "CH1 * / 2" << 7 << "an falscher Stelle";
    // The place is that of the closing bracket, the 19th character, not of the surplus argument,
    // which begins at the 16th.
    QTest::newRow("derivative of two") << "ableitung(CH1, CH2)" << 19 << "Zu viele Argumente";
    QTest::newRow("text") << "\"a\"" << 0 << "Anführungszeichen";
}

void TestViewQuantities::formulaProblems()
{
    QFETCH(QString, formula);
    QFETCH(int, position);
    QFETCH(QString, reason);
    const FormulaSeries s = EvaluateFormula(formula, Ramp(4), 5);
    QVERIFY(!s.problem.isNone());
    // A formula with a problem yields no values at all, rather than a series full of NaN.
    QVERIFY(s.values.empty());
    const QString text = FormulaProblemText(s.problem);
    QVERIFY2(text.contains(reason), qPrintable(text));
    if (position > 0)
        QVERIFY2(text.startsWith(QStringLiteral("An Stelle %1: ").arg(position)), qPrintable(text));
    // Checking a formula without any records must find the same reason as evaluating it. Ramp()
    // supplies no constants, so the empty second argument matches what the evaluation knew.
    QCOMPARE(CheckFormula(formula, {}).reason, s.problem.reason);
}

void TestViewQuantities::recordsWithoutResult_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("withoutResult");
    QTest::addColumn<int>("firstWithValue");
    // CH1 - 3 is -2, -1, 0, 1, 2 over the five records.
    QTest::newRow("division by zero") << "1 / (CH1 - 3)" << 1 << 0;
    // The root of 0 is a value, so just the records with -2 and -1 go without, and record 2 is the
    // first that has one.
    QTest::newRow("root of negative") << "sqrt(CH1 - 3)" << 2 << 2;
    // Here 0 fails too, so three records go without and record 3, with ln(1) = 0, is the first
    // with a value.
    QTest::newRow("logarithm of 0 and below") << "ln(CH1 - 3)" << 3 << 3;
    QTest::newRow("none") << "CH1 - 3" << 0 << 0;
}

void TestViewQuantities::recordsWithoutResult()
{
    QFETCH(QString, formula);
    QFETCH(int, withoutResult);
    QFETCH(int, firstWithValue);
    const FormulaSeries s = EvaluateFormula(formula, Ramp(5), 5);
    QVERIFY(s.problem.isNone());
    QCOMPARE(s.withoutResult, withoutResult);
    QVERIFY(std::isfinite(s.values[std::size_t(firstWithValue)]));
    int missing = 0;
    // Only NaN is counted. Floating-point 1 / 0 and ln(0) are infinite, so the comparison below
    // holds only if the evaluation turns such results into NaN as well.
    for (double v : s.values)
        missing += std::isnan(v) ? 1 : 0;
    QCOMPARE(missing, withoutResult);
    // One record takes the singular wording, several the plural; the row with none missing is
    // checked for neither.
    if (withoutResult == 1)
        QVERIFY(NoValueSentence(s).startsWith(QStringLiteral("1 Datensatz ohne Wert: 1 ohne Ergebnis")));
    else if (withoutResult > 1)
        QVERIFY(NoValueSentence(s).startsWith(QStringLiteral("%1 Datensätze ohne Wert").arg(withoutResult)));
}

void TestViewQuantities::recordWithoutWholeReplyHasNoValue()
{
    FormulaInputs in = Ramp(6);
    // All four channels lose the record together, as a reply that is not whole leaves none of them
    // usable.
    for (auto& ch : in.channels)
        ch[2] = NaN;  // record 2 holds no whole reply
    // min() and max() would pass a NaN by; a record without a reply still gives none.
    for (const QString& f : {QStringLiteral("CH1 * 2"), QStringLiteral("max(CH1, 0)"),
                             QStringLiteral("integral(CH2)"), QStringLiteral("ableitung(CH1)")}) {
        // With a window of 3, the derivative at records 1 and 3 loses one point to the gap and
        // still has two to fit a line through, which is why both neighbours are expected to be
        // finite below.
        const FormulaSeries s = EvaluateFormula(f, in, 3);
        QVERIFY2(std::isnan(s.values[2]), qPrintable(f));
        QCOMPARE(s.withoutReply, 1);
        // The record is counted under one cause: a missing reply is not counted again as a missing
        // result.
        QCOMPARE(s.withoutResult, 0);
        QVERIFY(std::isfinite(s.values[1]) && std::isfinite(s.values[3]));
        QCOMPARE(NoValueSentence(s), QStringLiteral("1 Datensatz ohne Wert: 1 ohne vollständige Antwort."));
    }
    // A formula over time alone has a value there.
    const FormulaSeries timeOnly = EvaluateFormula(QStringLiteral("t + 1"), in, 3);
    // The formula reads no channel, so the missing reply does not touch it: record 2 lies at 0.2 s
    // and gives 1.2.
    QCOMPARE(timeOnly.withoutReply, 0);
    QCOMPARE(timeOnly.values[2], 1.2);
}

void TestViewQuantities::derivativeOfRamp_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("points");
    // A negative slope is a switch, not an expected value: it makes the test compare with CH2
    // record by record.
    QTest::addColumn<double>("slope");
    // CH1 rises by 1 every 0.1 s.
    QTest::newRow("CH1, 3 points") << "ableitung(CH1)" << 3 << 10.0;
    QTest::newRow("CH1, 11 points") << "ableitung(CH1)" << 11 << 10.0;
    // CH2 rises by 2 every 0.1 s, hence 20 per second.
    QTest::newRow("even points become odd") << "ableitung(CH2)" << 4 << 20.0;
    QTest::newRow("of a formula") << "ableitung(3 * t + CH3)" << 5 << 3.0;
    // The derivative is one term among others: 2 * 10 + 1 = 21.
    QTest::newRow("scaled outside") << "2 * ableitung(CH1) + 1" << 7 << 21.0;
    QTest::newRow("of a constant") << "ableitung(5)" << 5 << 0.0;
    QTest::newRow("of the integral") << "ableitung(integral(CH2))" << 5 << -1.0;  // checked against CH2 below
}

void TestViewQuantities::derivativeOfRamp()
{
    QFETCH(QString, formula);
    QFETCH(int, points);
    QFETCH(double, slope);
    const FormulaInputs in = Ramp(40);
    const FormulaSeries s = EvaluateFormula(formula, in, points);
    QVERIFY2(s.problem.isNone(), qPrintable(FormulaProblemText(s.problem)));
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        // Of the integral: the records' own values again, ends included (a line through a parabola's samples).
        const double expected = slope < 0 ? in.channels[1][i] : slope;
        // A window of 5 reaches two records to each side, so of the 40 records 2 to 37 have it
        // centred. The integral of the ramp is a parabola, whose slope a line fit meets just at
        // the middle of its window, so the two records at each end are skipped in that row. The
        // straight-line rows are compared at every record.
        const bool inside = i >= 2 && i + 2 < s.values.size();
        if (slope < 0 && !inside)
            continue;
        QVERIFY2(std::abs(s.values[i] - expected) < 1e-6,
                 qPrintable(QStringLiteral("record %1: %2").arg(i).arg(s.values[i], 0, 'g', 12)));
    }
}

void TestViewQuantities::derivativeOfParabolaIsExactInside()
{
    // A line fitted symmetrically through samples of a parabola has its
    // slope exactly at the middle, on an even grid.
    const std::vector<double> t = Times(30, 0.25, -2.0);
    std::vector<double> y;
    for (double x : t)
        y.push_back(3.0 * x * x - x + 2.0);
    // At record 0 the window covers records 0 to 6, whose middle is t = -1.25. The fit gives the
    // slope there, 6 * -1.25 - 1 = -8.5, while the parabola's slope at t = -2 is -13; the check at
    // the end relies on this difference.
    const std::vector<double> d = SmoothedDerivative(t, y, 7);
    // A window of 7 needs three records on each side. Writing i + 3 < size instead of subtracting
    // from the unsigned size keeps the bound from wrapping round on a short series.
    for (std::size_t i = 3; i + 3 < t.size(); ++i)
        QVERIFY(std::abs(d[i] - (6.0 * t[i] - 1.0)) < 1e-9);
    // Not at the ends, where the window is moved inwards.
    QVERIFY(std::abs(d[0] - (6.0 * t[0] - 1.0)) > 1.0);
    // A single record has nothing to fit.
    QVERIFY(std::isnan(SmoothedDerivative({0.0}, {1.0}, 3)[0]));
}

void TestViewQuantities::integralOfConstantAndRamp_data()
{
    QTest::addColumn<QString>("formula");
    // This form holds because Ramp() starts at t = 0, where the running integral starts as well.
    QTest::addColumn<double>("factor");  // expected = factor · t^power
    QTest::addColumn<int>("power");
    QTest::newRow("constant") << "integral(2.5)" << 2.5 << 1;
    QTest::newRow("constant channel") << "integral(CH3)" << -1.0 << 1;
    // The trapezoids are exact for a straight line, so t gives 0.5 * t^2 with no error beyond
    // rounding.
    QTest::newRow("time") << "integral(t)" << 0.5 << 2;
    QTest::newRow("of the derivative") << "integral(ableitung(4 * t))" << 4.0 << 1;
}

void TestViewQuantities::integralOfConstantAndRamp()
{
    QFETCH(QString, formula);
    QFETCH(double, factor);
    QFETCH(int, power);
    const FormulaInputs in = Ramp(50);
    const FormulaSeries s = EvaluateFormula(formula, in, 5);
    QVERIFY(s.problem.isNone());
    QCOMPARE(s.values[0], 0.0);
    for (std::size_t i = 0; i < s.values.size(); ++i)
        QVERIFY2(std::abs(s.values[i] - factor * std::pow(in.t[i], power)) < 1e-9, qPrintable(QString::number(i)));
}

void TestViewQuantities::integralBridgesGaps()
{
    // y = 2 everywhere but record 3, which has no value: the sum goes on over the gap.
    const std::vector<double> t = Times(8, 0.5);
    std::vector<double> y(8, 2.0);
    y[3] = NaN;
    const std::vector<double> sum = RunningIntegral(t, y);
    QVERIFY(std::isnan(sum[3]));
    // The records run from 0 to 3.5 s, so the gap costs nothing: 2 * 3.5 = 7. At record 4 the sum
    // is 4, made of 2 up to record 2 and one trapezoid 1 s wide from there across the gap; leaving
    // the gap out would give 2.
    QCOMPARE(sum[7], 2.0 * 3.5);
    QCOMPARE(sum[4], 2.0 * 2.0);
    // From the first record with a value.
    y[0] = NaN;
    // The sum starts at 0 on record 1, the first with a value, and not at the time of record 0.
    QCOMPARE(RunningIntegral(t, y)[1], 0.0);
}

void TestViewQuantities::tangentOfExponential_data()
{
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<double>("tau");
    QTest::addColumn<int>("points");
    QTest::newRow("5 V, 1 s, 5 points") << 5.0 << 1.0 << 5;
    QTest::newRow("3 V, 2.5 s, 11 points") << 3.0 << 2.5 << 11;
    QTest::newRow("1 V, 0.2 s, 3 points") << 1.0 << 0.2 << 3;
}

void TestViewQuantities::tangentOfExponential()
{
    QFETCH(double, amplitude);
    QFETCH(double, tau);
    QFETCH(int, points);
    // A hundredth of tau per record puts t = tau at index 100 in every row and keeps the window
    // narrow: 11 points reach 5 % of tau to each side.
    const double step = tau / 100.0;
    const std::vector<double> t = Times(400, step);
    std::vector<double> y;
    for (double x : t)
        y.push_back(amplitude * std::exp(-x / tau));
    const TangentLine line = TangentAt(t, y, 100, points);  // at t = τ
    QVERIFY(line.valid);
    const double expected = -amplitude / tau * std::exp(-1.0);
    // The curve bends within the window, so the fitted slope is slightly too steep. For 11 points
    // the relative error is about 0.0003, within the limit of 0.001.
    QVERIFY2(std::abs(line.slope / expected - 1.0) < 1e-3, qPrintable(QString::number(line.slope)));
    // The samples of a curve never lie quite on a line, so the fit must report some scatter, yet
    // less than one percent of the slope.
    QVERIFY(line.slopeError > 0.0 && line.slopeError < 1e-2 * std::abs(expected));
    QCOMPARE(line.used, points);
    QCOMPARE(line.x0, t[100]);
    QVERIFY(std::abs(line.y0 - y[100]) < 1e-3 * amplitude);
    QVERIFY(line.xFrom < line.x0 && line.x0 < line.xTo);
}

void TestViewQuantities::tangentOfLineHasNoScatter()
{
    const std::vector<double> t = Times(10, 1.0);
    std::vector<double> y;
    for (double x : t)
        y.push_back(0.5 * x - 2.0);
    y[4] = NaN;
    const TangentLine atStart = TangentAt(t, y, 0, 5);
    QVERIFY(atStart.valid);
    QCOMPARE(atStart.xFrom, 0.0);
    // The window at the start covers records 0 to 4. With record 4 missing it shrinks to 0 to 3
    // and does not reach on to record 5 for a replacement, so four points are used.
    QCOMPARE(atStart.xTo, 4.0 - 1.0);  // record 4 has no value and is left out
    QCOMPARE(atStart.used, 4);
    QVERIFY(std::abs(atStart.slope - 0.5) < 1e-12);
    QVERIFY(atStart.slopeError < 1e-9);
    QVERIFY(!TangentAt(t, y, 4, 5).valid);   // no value at the cursor
    QVERIFY(!TangentAt(t, y, 10, 5).valid);  // outside
}

void TestViewQuantities::areaOfTriangleWave_data()
{
    QTest::addColumn<int>("periods");
    QTest::addColumn<int>("stepsPerHalf");
    QTest::addColumn<bool>("reversed");
    QTest::newRow("1 period") << 1 << 10 << false;
    QTest::newRow("7 periods, coarse") << 7 << 1 << false;
    QTest::newRow("3 periods, reversed cursors") << 3 << 25 << true;
}

void TestViewQuantities::areaOfTriangleWave()
{
    // 0 → 2 V → 0 over 2 s each period: 2 V·s per period, exact for trapezoids on its corners.
    QFETCH(int, periods);
    QFETCH(int, stepsPerHalf);
    QFETCH(bool, reversed);
    // The extra record closes the last period at 0. Three periods of 2 * 25 steps make 151
    // records.
    const int n = 2 * stepsPerHalf * periods + 1;
    const std::vector<double> t = Times(n, 1.0 / stepsPerHalf);
    std::vector<double> y;
    for (int i = 0; i < n; ++i) {
        const int k = i % (2 * stepsPerHalf);
        // With 10 steps per half, k = 5 gives 1 V, k = 10 the peak of 2 V and k = 15 again 1 V.
        // The leading 2.0 makes the whole expression floating point; between integers the division
        // would cut off the fraction.
        y.push_back(2.0 * (k <= stepsPerHalf ? k : 2 * stepsPerHalf - k) / stepsPerHalf);
    }
    // Reversed cursors must give the same positive area, not its negative.
    const AreaResult area = reversed ? AreaBetween(t, y, n - 1, 0) : AreaBetween(t, y, 0, n - 1);
    QVERIFY(area.valid);
    QVERIFY(std::abs(area.area - 2.0 * periods) < 1e-9);
    QCOMPARE(area.used, n);
    QCOMPARE(area.skipped, 0);
    // Half a period from a peak down: 1 V·s.
    const AreaResult half = AreaBetween(t, y, stepsPerHalf, 2 * stepsPerHalf);
    QVERIFY(std::abs(half.area - 1.0) < 1e-9);
    // A record without a value is bridged and counted.
    y[std::size_t(stepsPerHalf)] = NaN;
    const AreaResult gap = AreaBetween(t, y, 0, 2 * stepsPerHalf);
    QCOMPARE(gap.skipped, 1);
    // The range holds 2 * stepsPerHalf + 1 records, and the peak is the one left out. In the
    // coarse row these are three records, two of them used.
    QCOMPARE(gap.used, 2 * stepsPerHalf);
    // Both cursors on one record enclose no interval, so there is no area rather than an area of
    // 0.
    QVERIFY(!AreaBetween(t, y, 3, 3).valid);
}

void TestViewQuantities::conversionNamesAndUnits()
{
    ViewedRun run;
    run.calFactor = 0.01965;
    run.plannedIntervalUs = 100000;
    // The records are alike and differ only in whole, so any difference between their values comes
    // from that flag.
    run.records = {SampleRecord{51, 100, 0, 255}, SampleRecord{51, 100, 0, 255}};
    run.whole = {true, false};
    RunQuantities q;
    q.channels[0] = {QStringLiteral("Temperatur"), QStringLiteral("°C"), 100.0, -50.0};
    QCOMPARE(QuantityName(q, run, 0), QStringLiteral("Temperatur"));
    QCOMPARE(QuantityUnit(q, run, 0), QStringLiteral("°C"));
    QCOMPARE(QuantityName(q, run, 3), QStringLiteral("CH4"));
    QCOMPARE(QuantityUnit(q, run, 3), QStringLiteral("V"));
    QVERIFY(std::abs(QuantityValue(q, run, 0, 0) - (100.0 * 51 * 0.01965 - 50.0)) < 1e-12);
    // The record comes before the channel in the arguments: this is CH1 of record 1, which has no
    // whole reply.
    QVERIFY(std::isnan(QuantityValue(q, run, 1, 0)));
    QCOMPARE(QuantityDecimals(q, run, 3), 2);
    QCOMPARE(QuantityDecimals(q, run, 0), 0);  // -50..451 °C: three significant digits
    // A formula reads the converted value.
    const FormulaSeries s =
        EvaluateFormula(QStringLiteral("CH1 + 50"), FormulaInputsOf(q, run, AxisSeconds(run, TimeAxis::Planned)), 5);
    // 51 counts are 1.00215 V or 50.215 °C, so the formula gives 100.215. Reading the plain
    // voltage would give about 51.
    QVERIFY(std::abs(s.values[0] - 100.0 * 51 * 0.01965) < 1e-9);
    QCOMPARE(s.withoutReply, 1);
    QVERIFY(q.channels[1].isPlain() && !q.channels[0].isPlain() && !q.isEmpty());
}

void TestViewQuantities::constantsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");  // empty: read
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("last");
    // A comma is the decimal sign here, so constants are separated by semicolons or line ends.
    QTest::newRow("comma") << "R = 100; C = 0,47" << "" << 2 << 0.47;
    // A decimal point is read as well, though the comma is the sign passed in, and the line end
    // after the last constant does not count as an empty entry.
    QTest::newRow("point and line ends") << "R=1e3\nk = -2.5\n" << "" << 2 << -2.5;
    QTest::newRow("empty") << "  " << "" << 0 << 0.0;
    QTest::newRow("no number") << "R = zehn" << "„zehn“ ist keine Zahl" << 0 << 0.0;
    QTest::newRow("no equals") << "R 100" << "„Name = Zahl“ erwartet" << 0 << 0.0;
    QTest::newRow("channel's name") << "CH1 = 2" << "„CH1“ ist als Name einer Konstanten nicht erlaubt" << 0 << 0.0;
    QTest::newRow("umlaut") << "Rä = 2" << "nicht erlaubt" << 0 << 0.0;
    // One problem discards the whole input: R = 1 reads well by itself, yet the count is 0.
    QTest::newRow("twice") << "R = 1; R = 2" << "„R“ ist zweimal genannt" << 0 << 0.0;
}

void TestViewQuantities::constantsAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QFETCH(int, count);
    QFETCH(double, last);
    // Starts with text in it, so the test shows that a successful read clears the message.
    QString why = QStringLiteral("stale");
    const std::vector<NamedConstant> constants = ParseConstants(text, QLatin1Char(','), &why);
    QCOMPARE(int(constants.size()), count);
    if (problem.isEmpty()) {
        QVERIFY(why.isEmpty());
        // back() on an empty vector is undefined, and the blank input yields no constants.
        if (count > 0)
            QCOMPARE(constants.back().value, last);
        // Written back as typed, it reads the same.
        QString again;
        QCOMPARE(ParseConstants(ConstantsText(constants, QLatin1Char(',')), QLatin1Char(','), &again), constants);
    } else {
        QVERIFY2(why.startsWith(QStringLiteral("Konstanten: ")) && why.contains(problem), qPrintable(why));
    }
}

void TestViewQuantities::tangentAndAreaTexts()
{
    CalculusSubject subject{QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("t"), QStringLiteral("s"), 2};
    TangentLine line;
    line.valid = true;
    line.slope = -1.83939;
    line.slopeError = 0.0123;
    line.x0 = 1.0;
    line.used = 5;
    // The error is shown to two significant digits, 0.012, and the slope to the same number of
    // decimals, -1.839.
    QCOMPARE(TangentText(line, subject, QLatin1Char(',')),
             QStringLiteral("Tangente an I bei t = 1,00 s: Steigung = -1,839 ± 0,012 mA/s (aus 5 Datensätzen)"));
    QVERIFY(TangentText(TangentLine{}, subject, QLatin1Char(',')).startsWith(QStringLiteral("Tangente an I: keine")));
    AreaResult area{true, 12.3456, 101, 0};
    QCOMPARE(AreaText(area, subject, QLatin1Char('.')),
             QStringLiteral("Fläche unter I zwischen den Cursorn: 12.35 mA·s aus 101 Datensätzen"));
    QCOMPARE(SlopeUnit(QString(), QStringLiteral("s")), QStringLiteral("1/s"));
    // Equal units are put side by side, not written as a square.
    QCOMPARE(AreaUnit(QStringLiteral("V"), QStringLiteral("V")), QStringLiteral("V·V"));
    QCOMPARE(QuantityValueText(QStringLiteral("P"), NaN, 2, QStringLiteral("W"), QLatin1Char(',')),
             QStringLiteral("P = kein Wert"));
    // 0.125 is exact in binary and so a true tie at two decimals; it is expected to round up.
    QCOMPARE(QuantityValueText(QStringLiteral("P"), 0.125, 2, QString(), QLatin1Char(',')), QStringLiteral("P = 0,13"));
}

void TestViewQuantities::nearestAlongTheCurve()
{
    // A loop: out along y = 0, back along y = 10 (pixels). The pointer near the way back picks it.
    std::vector<double> px, py;
    // Records 0 to 10 lead out and 11 to 21 lead back, so x = 30 is passed by record 3 and again
    // by record 18.
    for (int i = 0; i <= 10; ++i) {
        px.push_back(i * 10.0);
        py.push_back(0.0);
    }
    for (int i = 10; i >= 0; --i) {
        px.push_back(i * 10.0);
        py.push_back(10.0);
    }
    QCOMPARE(NearestOnCurve(px, py, 31.0, 2.0), 3);
    QCOMPARE(NearestOnCurve(px, py, 31.0, 8.0), 18);
    py[18] = NaN;  // no value there: the nearest with one, on the same way back
    // From (33, 9.5), record 17 at x = 40 is 7 pixels away, record 3 on the way out nearly 10 and
    // record 19 about 13.
    QCOMPARE(NearestOnCurve(px, py, 33.0, 9.5), 17);
    QCOMPARE(NearestOnCurve({NaN}, {1.0}, 0.0, 0.0), -1);
}

void TestViewQuantities::pointsBetweenCursorsOrderedByX()
{
    const std::vector<double> x{3.0, 1.0, NaN, 2.0, 0.5, 4.0};
    const std::vector<double> y{30.0, 10.0, 99.0, 20.0, NaN, 40.0};
    // Cursors 4 and 0 take in records 0 to 4 and leave out record 5. Records 2 and 4 lack an x or
    // a y and are counted, not passed on; the other three are sorted by x.
    const XYPoints p = XYPointsBetween(x, y, 4, 0);  // either order of the cursors
    QCOMPARE(p.x, (std::vector<double>{1.0, 2.0, 3.0}));
    QCOMPARE(p.y, (std::vector<double>{10.0, 20.0, 30.0}));
    QCOMPARE(p.withoutValue, 2);
    // A line through them, over x.
    const FitResult fit = FitCurve(FitModel::Linear, p.x, p.y);
    QVERIFY(fit.ok());
    QVERIFY(std::abs(fit.parameters[0].value - 10.0) < 1e-9);
    XYSubject subject{QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("I"), QStringLiteral("mA"), 4, 0};
    const QString text = XYFitResultText(fit, p, subject, QLatin1Char(','));
    // The cursors 4 and 0 are named in order and counted from 1. The comparison stops at the
    // decimal comma, so it does not depend on how many decimals the fit prints.
    QVERIFY2(text.startsWith(QStringLiteral("Linear (a·t + b) an I über U, Datensätze 1 bis 5\na = 10,")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral(" mA/V\nb = ")));
    QVERIFY(text.endsWith(QStringLiteral("Ohne Wert ausgelassen: 2")));
}

void TestViewQuantities::curveSamplesKeepShapeAndGaps()
{
    // 1000 records creeping along x by 0.001 with a jump at 500 and a gap at 700..701.
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i) {
        x.push_back(i * 0.001);
        y.push_back(i < 500 ? 0.0 : 1.0);
    }
    y[700] = y[701] = NaN;
    const std::vector<int> coarse = CurveSamples(x, y, 0.01, 0.01);
    // At 0.001 per record a step of 0.01 spans about ten records, so some 100 remain, and the jump
    // and the gap add a few more.
    QVERIFY(coarse.size() < 130);
    QCOMPARE(coarse.front(), 0);
    QCOMPARE(coarse.back(), 999);
    QVERIFY(std::is_sorted(coarse.begin(), coarse.end()));
    auto has = [&](int i) { return std::find(coarse.begin(), coarse.end(), i) != coarse.end(); };
    QVERIFY(has(500));                              // the jump
    QVERIFY(has(699) && has(700) && has(702));      // up to the gap, the gap, after it
    // At a step finer than the records move, every record stays but the gap's second, which adds nothing.
    QCOMPARE(CurveSamples(x, y, 1e-4, 1e-4).size(), std::size_t(999));
}

void TestViewQuantities::quantitiesSurviveTheirBytes()
{
    RunQuantities q;
    q.channels[0] = {QStringLiteral("Temperatur „innen“"), QStringLiteral("°C"), 100.0, -50.0};
    // An empty name must come back empty, and 1/3 has no finite decimal form, so it tests whether
    // enough digits are written.
    q.channels[3] = {QString(), QStringLiteral("mA"), 1.0 / 3.0, 0.0};
    q.constants = {{QStringLiteral("R"), 220.0}, {QStringLiteral("k_2"), 1e-12}};
    q.calculated = {{QStringLiteral("I;\"x\"\n2"), QStringLiteral("µA·s"), QStringLiteral("integral(CH2 / R)"), 7},
                    {QStringLiteral("P"), QString(), QStringLiteral("CH1 * CH2"), 5}};
    const std::optional<RunQuantities> back = QuantitiesFromBytes(QuantitiesBytes(q));
    // QVERIFY leaves the test on failure, so the optional is read below only when it holds a
    // value.
    QVERIFY(back);
    QVERIFY(*back == q);
    QVERIFY(!QuantitiesFromBytes(QByteArrayLiteral("{\"v\":2}")));
    QVERIFY(!QuantitiesFromBytes(QByteArrayLiteral("not json")));
    // What it cannot use of a known form is left out, the rest stands.
    const std::optional<RunQuantities> partly = QuantitiesFromBytes(
        QByteArrayLiteral("{\"v\":1,\"calculated\":[{\"name\":\"A\",\"formula\":\"t\",\"points\":1000},{\"name\":3}]}"));
    QVERIFY(partly);
    // The second entry has a number for a name and is dropped without taking the first one with
    // it, whose 1000 points come back as MaxFitPoints.
    QCOMPARE(partly->calculated.size(), std::size_t(1));
    QCOMPARE(partly->calculated[0].derivativePoints, MaxFitPoints);
}

void TestViewQuantities::calculatedColumnsInTheExport()
{
    ViewedRun run;
    run.calFactor = 0.01965;
    run.plannedIntervalUs = 100000;
    run.records = {SampleRecord{51, 100, 0, 255}, SampleRecord{52, 100, 0, 255}};
    run.whole = {true, false};
    const std::vector<CsvColumn> extra{{QStringLiteral("I; \"gemessen\" [mA]"), {1.23456, NaN}, 3},
                                       {QStringLiteral("P [W]"), {0.5, 0.25}, 2}};
    // The lines end in CR LF; splitting at the LF leaves the CR on each, which the checks expect.
    const QList<QByteArray> lines = CsvBytes(run, CsvConvention::SemicolonRegional, QLatin1Char(','), extra).split('\n');
    // The first title holds the separator and quotes, so it is enclosed in quotes with its own
    // doubled; the second needs none.
    QVERIFY(lines[0].endsWith("vollst\xC3\xA4ndig;\"I; \"\"gemessen\"\" [mA]\";P [W]\r"));
    QVERIFY(lines[1].endsWith(";1;1,235;0,50\r"));
    // The record without a whole reply keeps its row: its NaN becomes an empty field, while the
    // other column's value is still written.
    QVERIFY(lines[2].endsWith(";0;;0,25\r"));
    // Comma convention: quoted for its quotes still, numbers take a point.
    const QList<QByteArray> comma = CsvBytes(run, CsvConvention::CommaPoint, QLatin1Char(','), extra).split('\n');
    QVERIFY(comma[0].endsWith(",\"I; \"\"gemessen\"\" [mA]\",P [W]\r"));
    // The comma passed as decimal sign is not used in this convention, where it separates the
    // fields.
    QVERIFY(comma[1].endsWith(",1,1.235,0.50\r"));
    // Without extra columns the file is as before.
    QCOMPARE(CsvBytes(run, CsvConvention::CommaPoint, QLatin1Char(','), {}),
             CsvBytes(run, CsvConvention::CommaPoint, QLatin1Char(',')));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestViewQuantities)
#include "tst_view_quantities.moc"
