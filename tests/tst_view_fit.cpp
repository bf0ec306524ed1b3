// Curve fits without a window: the accuracy of the exponential and the linear
// fit on data quantised as the converter does it, the sine's convergence over
// 3 to 50 periods, standard errors from the scatter, exact parameters back
// from exact data far from t = 0, the same digits for the same data, the fits
// that cannot be made, which records go in (of a channel and of a calculated
// channel), and the result as text.
#include "curve_fit.h"
#include "formula_channel.h"
#include "run_fit.h"
#include "run_quantities.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;  // volts per converter code
constexpr double Pi = 3.14159265358979323846;

// Two lists of the same length: y[i] was taken at t[i].
struct Samples {
    std::vector<double> t;
    std::vector<double> y;
};

// `n` points from `t0`, `dt` apart, of `volts`, as the converter gives them:
// with up to ±1 code of noise (uniform), rounded to a code, clipped to 0..255.
Samples Converted(const std::function<double(double)>& volts, double t0, double dt, int n, QRandomGenerator* noise)
{
    Samples s;
    for (int i = 0; i < n; ++i) {
        // Computed from the index and not summed up, so rounding errors don't accumulate over the
        // points.
        const double t = t0 + dt * i;
        // generateDouble gives 0 up to but not including 1, hence -1 to 1 code. Without a
        // generator the rounding to a code is the only error.
        const double jitter = noise ? noise->generateDouble() * 2.0 - 1.0 : 0.0;
        // The noise is added before rounding, as in a real conversion: 1 V is 50.89 codes, which
        // rounds to 51, but with a jitter of -0.6 to 50.
        const double code = std::clamp(std::round(volts(t) / Factor + jitter), 0.0, 255.0);
        s.t.push_back(t);
        // Back to volts, so the values are multiples of Factor: code 51 gives 1.00215 V for an
        // input of 1 V.
        s.y.push_back(code * Factor);
    }
    return s;
}

// Points of f without noise or rounding, evenly spaced with both ends included. n has to be at
// least 2, as the step divides by n - 1.
Samples Exact(const std::function<double(double)>& f, double t0, double t1, int n)
{
    Samples s;
    for (int i = 0; i < n; ++i) {
        const double t = t0 + (t1 - t0) * i / (n - 1);
        s.t.push_back(t);
        s.y.push_back(f(t));
    }
    return s;
}

// A run of `values` codes on channel 1 at 10 ms, with the given records
// (1-based) left without a whole reply or without a send time.
ViewedRun Channel1Run(const std::vector<int>& codes, const std::vector<int>& gaps = {},
                      const std::vector<int>& untimed = {})
{
    ViewedRun run;
    run.plannedIntervalUs = 10000;
    run.calFactor = Factor;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int k = int(i) + 1;
        // Codes must lie in 0..255, or the cast to a byte wraps them. The other channels sit at a
        // constant 100, away from the ends of the range.
        run.records.push_back(SampleRecord{std::uint8_t(codes[i]), 100, 100, 100});
        run.whole.push_back(std::find(gaps.begin(), gaps.end(), k) == gaps.end());
        const bool timed = std::find(untimed.begin(), untimed.end(), k) == untimed.end();
        // Sent 300 µs after the planned time, so the two time axes can be told apart: record 1 is
        // at 0.0103 s on the measured one.
        run.measuredUs.push_back(timed ? k * 10000 + 300 : NoSentTime);
    }
    return run;
}

}  // namespace

// The fits are plain function calls on lists of numbers, so the slots share no state and can run
// in any order.
class TestViewFit : public QObject {
    Q_OBJECT

private slots:
    void exponentialFindsTauWithinOnePercent();
    void rampGivesItsSlope_data();
    void rampGivesItsSlope();
    void sineConvergesOverThreeToFiftyPeriods();
    void exactDataGivesItsParameters_data();
    void exactDataGivesItsParameters();
    void errorsComeFromTheScatter();
    void sameDataSameDigits();
    void fitsThatCannotBeMadeSaySo_data();
    void fitsThatCannotBeMadeSaySo();
    void pointsLeaveOutGapsAndRangeEnds();
    void calculatedChannelFitsWhereItHasValues_data();
    void calculatedChannelFitsWhereItHasValues();
    void calculatedChannelReadsInItsUnit();
    void estimatesRoundToTheirError_data();
    void estimatesRoundToTheirError();
    void resultReadsAsText_data();
    void resultReadsAsText();
};

void TestViewFit::exponentialFindsTauWithinOnePercent()
{
    // A = 4 V, τ = 2 s, C = 0.5 V: 1000 points 10 ms apart, 200 seeded runs.
    int covered = 0;
    // Largest relative error of τ over the seeds; the sums below it serve the comparison of
    // scatter and stated error at the end.
    double worst = 0.0;
    double sum = 0.0, squares = 0.0, errors = 0.0;
    for (int seed = 1; seed <= 200; ++seed) {
        // Seeded by the loop, so the same 200 noise patterns come up on each run of the test and
        // the limits below don't fail by chance.
        QRandomGenerator noise{quint32(seed)};
        // The curve starts at 4.5 V, about code 229, and ends near 0.53 V, so even with noise
        // nothing is clipped. The 10 s span about five τ, enough to settle C.
        const Samples s = Converted([](double t) { return 4.0 * std::exp(-t / 2.0) + 0.5; }, 0.0, 0.01, 1000, &noise);
        const FitResult r = FitCurve(FitModel::Exponential, s.t, s.y);
        QVERIFY2(r.ok(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(FitFailureSentence(r))));
        // The exponential's parameters come in the order A, τ, C.
        const FitEstimate tau = r.parameters[1];
        worst = std::max(worst, std::abs(tau.value - 2.0) / 2.0);
        // Counts the runs whose own stated error explains the deviation, taking two standard
        // errors as the limit.
        covered += std::abs(tau.value - 2.0) <= 2.0 * tau.error ? 1 : 0;
        sum += tau.value;
        squares += tau.value * tau.value;
        errors += tau.error;
        // A and C come out too, about as well.
        QVERIFY2(std::abs(r.parameters[0].value - 4.0) < 0.04, qPrintable(QString::number(seed)));
        QVERIFY2(std::abs(r.parameters[2].value - 0.5) < 0.02, qPrintable(QString::number(seed)));
    }
    QVERIFY2(worst < 0.01, qPrintable(QStringLiteral("worst τ off by %1 %").arg(worst * 100)));
    // For normally distributed errors about 95.4 % lie within ±2σ, roughly 191 of 200. Far fewer
    // would mean that the stated errors are too small.
    QVERIFY2(covered >= 190, qPrintable(QStringLiteral("true τ within ±2σ in %1 of 200 runs").arg(covered)));
    // The standard error is the scatter of τ from run to run, not a bound far above it.
    const double mean = sum / 200;
    // Sample standard deviation from the running sums, so the single values need not be kept. It
    // divides by 199, one less than the runs, because the mean comes from the same data.
    const double spread = std::sqrt((squares - 200 * mean * mean) / 199);
    const double stated = errors / 200;
    // The limit works both ways: errors stated too large would pass the count above easily, but
    // not this.
    QVERIFY2(stated > 0.7 * spread && stated < 1.4 * spread,
             qPrintable(QStringLiteral("σ stated %1, τ scatters by %2").arg(stated).arg(spread)));
}

void TestViewFit::rampGivesItsSlope_data()
{
    // The simulated board's ramp: codes from `from` to `to` over `periodMs`.
    QTest::addColumn<double>("periodMs");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("intervalS");
    QTest::addColumn<int>("points");
    // Each row stops before its ramp ends, so the data is one straight line. Here 10 s of a 20 s
    // ramp reach code 127.5.
    QTest::newRow("slow, 10 ms") << 20000.0 << 0.0 << 255.0 << 0.01 << 1000;
    QTest::newRow("steep, 5 ms") << 1000.0 << 0.0 << 255.0 << 0.005 << 180;
    // A falling ramp of 4 codes per second, from 250 to 50 in 50 s; it checks the sign of the
    // slope.
    QTest::newRow("falling, 100 ms") << 60000.0 << 250.0 << 10.0 << 0.1 << 500;
    // 200 codes in an hour are one code in 18 s, so about 18 points in a row share the same value
    // and the slope has to come out of a staircase.
    QTest::newRow("gentle, 1 s") << 3600000.0 << 20.0 << 220.0 << 1.0 << 1800;
}

void TestViewFit::rampGivesItsSlope()
{
    QFETCH(double, periodMs);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, intervalS);
    QFETCH(int, points);
    // Codes per millisecond turned into volts per second: 255 / 20000 · 1000 · 0.01965 is about
    // 0.2505 V/s.
    const double slope = (to - from) / periodMs * 1000.0 * Factor;  // V/s
    const Samples s = Converted([&](double t) { return from * Factor + slope * t; }, intervalS, intervalS, points,
                                nullptr);
    // A quadratic fitted to a straight line has to give the same slope, which means finding next
    // to no curvature.
    for (FitModel model : {FitModel::Linear, FitModel::Quadratic}) {
        const FitResult r = FitCurve(model, s.t, s.y);
        QVERIFY(r.ok());
        // The slope is a in a·t + b, but b in a·t² + b·t + c, hence the different index.
        const double a = model == FitModel::Linear ? r.parameters[0].value : r.parameters[1].value;
        // Within 0.1 %, taken from the size of the slope because the falling ramp's is negative.
        QVERIFY2(std::abs(a - slope) <= 0.001 * std::abs(slope),
                 qPrintable(QStringLiteral("%1 V/s for %2 V/s").arg(a, 0, 'g', 8).arg(slope, 0, 'g', 8)));
        QVERIFY(*r.rSquared > 0.999);
    }
}

void TestViewFit::sineConvergesOverThreeToFiftyPeriods()
{
    // Random amplitude, phase and frequency (3 to 50 periods in 10 s), 1000
    // points with converter noise; converging means finding the frequency.
    int found = 0;
    const int runs = 500;
    QStringList missed;
    for (int seed = 1; seed <= runs; ++seed) {
        // One generator supplies the curve's parameters first and then its noise. Changing the
        // order or number of the draws gives 500 different curves.
        QRandomGenerator random{quint32(1000 + seed)};
        const double periods = 3.0 + 47.0 * random.generateDouble();
        const double f = periods / 10.0;
        // At most 2.3 V around 2.5 V, so the wave stays between 0.2 V and 4.8 V, about codes 10 to
        // 244, and is not clipped even with noise.
        const double amplitude = 0.3 + 2.0 * random.generateDouble();
        const double phase = 2.0 * Pi * random.generateDouble();
        const Samples s = Converted([&](double t) { return amplitude * std::sin(2 * Pi * f * t + phase) + 2.5; },
                                    0.01, 0.01, 1000, &random);
        const FitResult r = FitCurve(FitModel::Sine, s.t, s.y);
        // ok() has to come first, because a failed fit has no parameters to index. The amplitude
        // is checked too, so that a nearly right frequency with a collapsed amplitude does not
        // count as found.
        if (r.ok() && std::abs(r.parameters[1].value - f) < 0.002 * f
            && std::abs(r.parameters[0].value - amplitude) < 0.05) {
            ++found;
        } else {
            // The number of periods goes into the message, which shows whether the misses gather
            // at one end of the range.
            missed << QStringLiteral("%1 periods").arg(periods);
        }
    }
    // In integers, 500 · 99 / 100 = 495: at most five curves may be missed.
    QVERIFY2(found >= runs * 99 / 100, qPrintable(QStringLiteral("%1 of %2; missed: %3")
                                                       .arg(found)
                                                       .arg(runs)
                                                       .arg(missed.join(QStringLiteral(", ")))));
}

void TestViewFit::exactDataGivesItsParameters_data()
{
    // Ranges far from t = 0: what the models report must still be at t = 0
    // (the exponential's A at the range's start).
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("t1");
    QTest::addColumn<QVector<double>>("truth");
    // The truth is listed in the order in which FitResult holds its parameters, and its length is
    // the number expected.
    QTest::newRow("linear") << int(FitModel::Linear) << 200.0 << 210.0 << QVector<double>{0.3, -1.2};
    // Has no constant term, so the line is tied to the origin although the range starts at 0.5 s.
    QTest::newRow("proportional") << int(FitModel::Proportional) << 0.5 << 3.0 << QVector<double>{-0.7};
    QTest::newRow("quadratic") << int(FitModel::Quadratic) << 100.0 << 110.0 << QVector<double>{0.5, -1.0, 2.0};
    // 3 s are six τ. A = 2 is the height at t = 3 s, where this range starts; referred to t = 0 it
    // would be e⁶ times as large.
    QTest::newRow("exponential") << int(FitModel::Exponential) << 3.0 << 6.0 << QVector<double>{2.0, 0.5, 1.0};
    // A negative A rises towards C: from 1 at the start to nearly 4.
    QTest::newRow("rising exponential") << int(FitModel::Exponential) << 0.0 << 3.0
                                        << QVector<double>{-3.0, 0.5, 4.0};
    // 1.9 Hz: the phase in the middle of the range is not the phase at t = 0.
    QTest::newRow("sine") << int(FitModel::Sine) << 50.0 << 55.0 << QVector<double>{1.5, 1.9, 0.7, 2.5};
}

void TestViewFit::exactDataGivesItsParameters()
{
    QFETCH(int, model);
    QFETCH(double, t0);
    QFETCH(double, t1);
    QFETCH(QVector<double>, truth);
    const auto m = FitModel(model);
    const auto p = [&](int i) { return truth[i]; };
    std::function<double(double)> f;
    switch (m) {
    case FitModel::Linear: f = [&](double t) { return p(0) * t + p(1); }; break;
    case FitModel::Proportional: f = [&](double t) { return p(0) * t; }; break;
    case FitModel::Quadratic: f = [&](double t) { return p(0) * t * t + p(1) * t + p(2); }; break;
    // Written with t - t0, the form in which the fit reports A; the timeOrigin check below holds
    // it to the same origin.
    case FitModel::Exponential: f = [&](double t) { return p(0) * std::exp(-(t - t0) / p(1)) + p(2); }; break;
    case FitModel::Sine: f = [&](double t) { return p(0) * std::sin(2 * Pi * p(1) * t + p(2)) + p(3); }; break;
    }
    const Samples s = Exact(f, t0, t1, 400);
    const FitResult r = FitCurve(m, s.t, s.y);
    QVERIFY2(r.ok(), qPrintable(FitFailureSentence(r)));
    QCOMPARE(int(r.parameters.size()), truth.size());
    QCOMPARE(r.count, 400);
    for (int i = 0; i < truth.size(); ++i) {
        // Absolute for parameters up to 1 in size, relative above that, so a small true value
        // doesn't demand more digits than the fit can give.
        QVERIFY2(std::abs(r.parameters[std::size_t(i)].value - truth[i]) < 1e-6 * std::max(1.0, std::abs(truth[i])),
                 qPrintable(QStringLiteral("parameter %1: %2").arg(i).arg(r.parameters[std::size_t(i)].value, 0, 'g', 12)));
        // Standard errors come from the scatter around the curve. Exact data has none, so they
        // must all but vanish.
        QVERIFY(r.parameters[std::size_t(i)].error < 1e-6);
    }
    QVERIFY(r.rmse < 1e-6);
    // R² is left empty for the models that are not linear in their parameters, the exponential and
    // the sine.
    QCOMPARE(r.rSquared.has_value(), IsLinearModel(m));
    // The curve drawn goes through the points.
    QVERIFY(std::abs(r.at(s.t[123]) - s.y[123]) < 1e-6);
    if (m == FitModel::Exponential) {
        QCOMPARE(r.timeOrigin, t0);
        // The 0.5 is the τ that both exponential rows have; a row with a different τ would need it
        // taken from truth.
        QVERIFY(std::abs(r.halfLife()->value - 0.5 * std::log(2.0)) < 1e-6);
    }
    if (m == FitModel::Sine)
        QVERIFY(std::abs(r.period()->value - 1.0 / truth[1]) < 1e-6);
    // The derived values are optionals, filled just for the model they belong to.
    QCOMPARE(r.halfLife().has_value(), m == FitModel::Exponential);
    QCOMPARE(r.period().has_value(), m == FitModel::Sine);
}

void TestViewFit::errorsComeFromTheScatter()
{
    // Five points: slope 0.8, intercept 0.6; the residuals' variance over
    // n - 2 scales (XᵀX)⁻¹, as a textbook does it by hand.
    const std::vector<double> t{1, 2, 3, 4, 5};
    const std::vector<double> y{1, 3, 2, 5, 4};
    const FitResult r = FitCurve(FitModel::Linear, t, y);
    QVERIFY(r.ok());
    const double sxx = 10.0;                  // Σ(t - 3)²
    const double residuals = 3.6;             // Σ(y - 0.8 t - 0.6)²
    // Two parameters are taken from the five points, leaving three degrees of freedom: 3.6 / 3 =
    // 1.2.
    const double s2 = residuals / (5 - 2);
    QVERIFY(std::abs(r.parameters[0].value - 0.8) < 1e-12);
    QVERIFY(std::abs(r.parameters[1].value - 0.6) < 1e-12);
    // √(1.2 / 10), about 0.346.
    QVERIFY(std::abs(r.parameters[0].error - std::sqrt(s2 / sxx)) < 1e-12);
    // The 9 is the square of the mean time 3: the further the points lie from t = 0, the less
    // certain the intercept. Here it is √(1.2 · 1.1), about 1.149.
    QVERIFY(std::abs(r.parameters[1].error - std::sqrt(s2 * (1.0 / 5 + 9.0 / sxx))) < 1e-12);
    // The RMSE divides by the number of points, 5, and not by the 3 degrees of freedom used for
    // the errors: √0.72, about 0.849.
    QVERIFY(std::abs(r.rmse - std::sqrt(residuals / 5)) < 1e-12);
    // The 10 is Σ(y - 3)², the scatter around the mean, so R² = 1 - 0.36 = 0.64.
    QVERIFY(std::abs(*r.rSquared - (1.0 - residuals / 10.0)) < 1e-12);

    // Derived values carry the error along: t½ = τ ln 2, T = 1/f (σ_T = σ_f / f²).
    FitResult exp;
    exp.model = FitModel::Exponential;
    exp.parameters = {{4, 0.1}, {2, 0.04}, {0.5, 0.01}};
    QVERIFY(std::abs(exp.halfLife()->error - 0.04 * std::log(2.0)) < 1e-12);
    FitResult sine;
    sine.model = FitModel::Sine;
    sine.parameters = {{1, 0.1}, {4, 0.02}, {0, 0.1}, {2, 0.1}};
    QVERIFY(std::abs(sine.period()->value - 0.25) < 1e-12);
    // With f = 4 Hz and σ = 0.02 Hz the period's error is 0.02 / 4² = 0.00125 s.
    QVERIFY(std::abs(sine.period()->error - 0.02 / 16) < 1e-12);
}

void TestViewFit::sameDataSameDigits()
{
    QRandomGenerator noise(7);
    const Samples decay = Converted([](double t) { return 3.0 * std::exp(-t / 0.7) + 1.0; }, 0.0, 0.01, 800, &noise);
    const Samples wave = Converted([](double t) { return std::sin(2 * Pi * 1.3 * t + 2.0) + 2.0; }, 0.0, 0.01, 800,
                                   &noise);
    // Both models are searched iteratively and so are the ones where a leftover starting value
    // could show.
    for (const auto& [model, s] : {std::pair{FitModel::Exponential, decay}, std::pair{FitModel::Sine, wave}}) {
        const FitResult first = FitCurve(model, s.t, s.y);
        QVERIFY(first.ok());
        // Another fit between them must leave nothing behind that changes the next.
        (void)FitCurve(model == FitModel::Sine ? FitModel::Exponential : FitModel::Sine, s.t, s.y);
        const FitResult second = FitCurve(model, s.t, s.y);
        for (std::size_t i = 0; i < first.parameters.size(); ++i) {
            // QCOMPARE takes doubles as equal up to a relative difference of about 1e-12, far
            // finer than the digits the result text shows.
            QCOMPARE(second.parameters[i].value, first.parameters[i].value);
            QCOMPARE(second.parameters[i].error, first.parameters[i].error);
        }
        QCOMPARE(second.rmse, first.rmse);
    }
}

void TestViewFit::fitsThatCannotBeMadeSaySo_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QVector<double>>("t");
    QTest::addColumn<QVector<double>>("y");
    // The table columns hold QVector, which Qt's meta-type system knows for double, so the
    // std::vector samples are converted here.
    auto make = [](const std::function<double(double)>& f, double t0, double t1, int n) {
        const Samples s = Exact(f, t0, t1, n);
        return std::pair{QVector<double>(s.t.begin(), s.t.end()), QVector<double>(s.y.begin(), s.y.end())};
    };
    const int few = int(FitFailure::TooFewPoints);
    const int shortRange = int(FitFailure::RangeTooShort);
    const int flat = int(FitFailure::NoChange);
    const auto line = [](double t) { return 1.0 + 0.5 * t; };
    // Too few points: one fewer than a parameter more than the model has.
    QTest::newRow("linear, 2 points") << int(FitModel::Linear) << few << QVector<double>{0, 1} << QVector<double>{1, 2};
    QTest::newRow("proportional, 1 point") << int(FitModel::Proportional) << few << QVector<double>{1}
                                           << QVector<double>{2};
    QTest::newRow("quadratic, 3 points") << int(FitModel::Quadratic) << few << QVector<double>{0, 1, 2}
                                         << QVector<double>{1, 2, 5};
    QTest::newRow("exponential, 3 points") << int(FitModel::Exponential) << few << QVector<double>{0, 1, 2}
                                           << QVector<double>{4, 2, 1};
    // The sine has four parameters, so it needs five points.
    QTest::newRow("sine, 4 points") << int(FitModel::Sine) << few << QVector<double>{0, 1, 2, 3}
                                    << QVector<double>{0, 1, 0, -1};
    QTest::newRow("none") << int(FitModel::Linear) << few << QVector<double>{} << QVector<double>{};
    // Four points, but without spread in time no slope is defined; this is reported as too few
    // points too.
    QTest::newRow("all at one time") << int(FitModel::Linear) << few << QVector<double>{2, 2, 2, 2}
                                     << QVector<double>{1, 2, 3, 4};
    // Shorter than about one τ, or one period.
    auto [t1, y1] = make([](double t) { return 2 * std::exp(-t / 5) + 1; }, 0, 1, 100);
    // The range covers 0.2 τ, where the curve is still almost straight and τ and A can hardly be
    // told apart.
    QTest::newRow("τ = 5 s over 1 s") << int(FitModel::Exponential) << shortRange << t1 << y1;
    auto [t2, y2] = make(line, 0, 1, 100);
    // A straight line is the limit of an exponential with an ever longer τ, so whatever the range,
    // it is too short.
    QTest::newRow("exponential on a straight line") << int(FitModel::Exponential) << shortRange << t2 << y2;
    auto [t3, y3] = make([](double t) { return std::sin(2 * Pi * 0.6 * t) + 2; }, 0, 1, 100);
    QTest::newRow("0.6 periods") << int(FitModel::Sine) << shortRange << t3 << y3;
    auto [t4, y4] = make(line, 0, 1, 100);
    // Likewise the limit of a sine with an ever longer period.
    QTest::newRow("sine on a straight line") << int(FitModel::Sine) << shortRange << t4 << y4;
    // Nothing changes.
    auto [t5, y5] = make([](double) { return 1.25; }, 0, 5, 50);
    // With a constant value the amplitude is zero, and no τ or frequency fits better than another.
    // The same data serves the sine below.
    QTest::newRow("exponential, flat") << int(FitModel::Exponential) << flat << t5 << y5;
    QTest::newRow("sine, flat") << int(FitModel::Sine) << flat << t5 << y5;
}

void TestViewFit::fitsThatCannotBeMadeSaySo()
{
    QFETCH(int, model);
    QFETCH(int, failure);
    QFETCH(QVector<double>, t);
    QFETCH(QVector<double>, y);
    const FitResult r = FitCurve(FitModel(model), std::vector<double>(t.begin(), t.end()),
                                 std::vector<double>(y.begin(), y.end()));
    QCOMPARE(int(r.failure), failure);
    // Callers that index the parameters have to ask ok() first.
    QVERIFY(r.parameters.empty());
    QVERIFY(std::isnan(r.at(0.5)));  // nothing to draw
    // One sentence.
    const QString sentence = FitFailureSentence(r);
    QVERIFY(sentence.endsWith(QLatin1Char('.')));
    // The final full stop is cut off first; a full stop followed by a blank in the rest would mean
    // a second sentence.
    QVERIFY2(!sentence.chopped(1).contains(QStringLiteral(". ")), qPrintable(sentence));
    // The message has to name the number of points the model needs, so the user knows how far to
    // widen the range.
    if (r.failure == FitFailure::TooFewPoints)
        QVERIFY(sentence.contains(QString::number(FitPointsNeeded(FitModel(model)))));
}

void TestViewFit::pointsLeaveOutGapsAndRangeEnds()
{
    // Codes of channel 1; record 3 has no whole reply, 5 and 9 sit at the
    // converter's ends, 7 sent no command (no measured time).
    const ViewedRun run = Channel1Run({10, 20, 30, 40, 0, 60, 70, 80, 255, 100}, {3}, {7});
    const std::vector<double> planned = AxisSeconds(run, TimeAxis::Planned);
    // The ends are given in falling order, which has to work as well. Of the ten records, record 1
    // lies before 0.015 s, 3 has a gap, 5 and 9 are at the ends of the range; 2, 4, 6, 7, 8 and 10
    // remain.
    FitPoints p = FitPointsBetween(run, planned, TimeAxis::Planned, 0, Unit::Volt, 0.105, 0.015);
    QCOMPARE(p.seconds, (std::vector<double>{planned[1], planned[3], planned[5], planned[6], planned[7], planned[9]}));
    QCOMPARE(p.values.front(), 20 * Factor);
    QCOMPARE(p.withoutWholeReply, 1);
    // Codes 0 and 255 may stand for a voltage beyond the range, clipped by the converter, and
    // would bend the fit.
    QCOMPARE(p.atRangeEnds, 2);
    // Record 7 is missing its send time, but the planned axis doesn't need one, so it goes in.
    QCOMPARE(p.withoutTime, 0);

    // On the measured axis record 7 has no time of its own.
    const std::vector<double> measured = AxisSeconds(run, TimeAxis::Measured);
    p = FitPointsBetween(run, measured, TimeAxis::Measured, 0, Unit::Volt, 0.0, 1.0);
    // Records 1, 2, 4, 6, 8 and 10: the range now includes record 1, while 7 drops out for want of
    // a time.
    QCOMPARE(int(p.seconds.size()), 6);
    QCOMPARE(p.seconds.front(), measured[0]);
    QVERIFY(std::abs(measured[0] - 0.0103) < 1e-12);
    QCOMPARE(p.withoutTime, 1);

    // Channel 1 on a temperature scale: values in degrees.
    p = FitPointsBetween(run, planned, TimeAxis::Planned, 0, Unit::Celsius50, 0.0, 0.015);
    // The range holds record 1 alone: code 10 is 0.1965 V, and at 10 °C per volt that is 1.965 °C.
    QCOMPARE(p.values, (std::vector<double>{10 * Factor * 10}));

    // What was left out is said in words.
    FitResult r;
    // The result is a failed fit put together by hand: the records left out must be listed even
    // when no curve came out.
    r.model = FitModel::Linear;
    r.failure = FitFailure::TooFewPoints;
    r.count = 1;
    FitPoints all = FitPointsBetween(run, measured, TimeAxis::Measured, 0, Unit::Volt, 0.0, 1.0);
    const QString text = FitResultText(r, all, FitSubject{}, QLatin1Char(','));
    QVERIFY2(text.endsWith(QStringLiteral("Ausgelassen: 1 Datensatz ohne vollständige Antwort, 1 Datensatz ohne "
                                          "gemessene Zeit, 2 Datensätze am Ende des Wandlerbereichs (Code 0 oder "
                                          "255).")),
             qPrintable(text));
}

void TestViewFit::calculatedChannelFitsWhereItHasValues_data()
{
    // Over a ramp of CH1 (codes 10..29, 10 ms apart; record 3 without a whole
    // reply): the formula, its line as k·CH1 + m·t + c, and the records left
    // out for each reason.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("c");
    QTest::addColumn<int>("withoutReply");
    QTest::addColumn<int>("withoutValue");
    // Record 3's reply was not whole, so CH1 has no value there and neither has the formula.
    QTest::newRow("a line of CH1") << "2 * CH1 + 1" << 2.0 << 0.0 << 1.0 << 1 << 0;
    // ln of a negative number below 0,3 V: codes 10..15 have no value (12 lacks the reply).
    QTest::newRow("no value below 0.3 V") << "2 * CH1 + 1 + 0 * ln(CH1 - 0.3)" << 2.0 << 0.0 << 1.0 << 1 << 5;
    // t alone has a value where the reply was not whole.
    QTest::newRow("of t alone") << "3 * t - 1" << 0.0 << 3.0 << -1.0 << 0 << 0;
}

void TestViewFit::calculatedChannelFitsWhereItHasValues()
{
    QFETCH(QString, formula);
    QFETCH(double, k);
    QFETCH(double, m);
    QFETCH(double, c);
    QFETCH(int, withoutReply);
    QFETCH(int, withoutValue);
    std::vector<int> codes;
    for (int code = 10; code < 30; ++code)
        codes.push_back(code);
    const ViewedRun run = Channel1Run(codes, {3});
    const std::vector<double> keys = AxisSeconds(run, TimeAxis::Planned);
    const FormulaSeries series = EvaluateFormula(formula, FormulaInputsOf(RunQuantities{}, run, keys), 5);
    QVERIFY2(series.problem.isNone(), qPrintable(series.problem.reason));

    // Last time first: the two ends are accepted in either order here too.
    const FitPoints p = FitPointsOfSeries(run, keys, TimeAxis::Planned, series.values, keys.back(), keys.front());
    QCOMPARE(p.withoutWholeReply, withoutReply);
    QCOMPARE(p.withoutValue, withoutValue);
    // Each record left out is counted under one reason, so the counts and the points add up to the
    // 20 records.
    QCOMPARE(int(p.seconds.size()), 20 - withoutReply - withoutValue);
    for (double v : p.values)
        QVERIFY(std::isfinite(v));
    // The line back exactly. CH1 = (10 + (t − t₀) / 10 ms) · Factor.
    const FitResult r = FitCurve(FitModel::Linear, p.seconds, p.values);
    QVERIFY(r.ok());
    // CH1 climbs one code in 10 ms, 1.965 V/s; with k = 2 and m = 0 the slope is 3.93 V/s.
    const double slope = k * Factor / 0.01 + m;
    // CH1 is extended back to t = 0. With the first record, code 10, at 0.010 s, that is code 9,
    // and 2 · 9 · 0.01965 + 1 = 1.3537.
    const double atZero = k * Factor * (10 - keys.front() / 0.01) + c;
    QVERIFY2(std::abs(r.parameters[0].value - slope) < 1e-9 * std::abs(slope),
             qPrintable(QString::number(r.parameters[0].value)));
    QVERIFY2(std::abs(r.parameters[1].value - atZero) < 1e-9, qPrintable(QString::number(r.parameters[1].value)));

    // Only the range between the two times given goes in.
    const FitPoints part = FitPointsOfSeries(run, keys, TimeAxis::Planned, series.values, keys[15], keys[19]);
    // Indices 15 to 19 are five records, so both ends of the range belong to it.
    QCOMPARE(part.seconds.size(), std::size_t(5));
    QCOMPARE(part.seconds.front(), keys[15]);
}

void TestViewFit::calculatedChannelReadsInItsUnit()
{
    FitResult r;
    r.model = FitModel::Linear;
    r.parameters = {{0.25054, 0.00031}, {0.012, 0.004}};
    r.count = 18;
    r.rmse = 0.0056712;
    r.rSquared = 0.998764;
    FitPoints points;
    points.withoutWholeReply = 1;
    points.withoutValue = 6;
    FitSubject subject;
    subject.channel = 3;
    subject.unit = Unit::Celsius50;  // not the calculated channel's
    subject.name = QStringLiteral("P");
    subject.ownUnit = QStringLiteral("mW");
    // Makes the text use name and ownUnit in place of the channel number and its unit, which are
    // set to something else above so that a mix-up shows.
    subject.calculated = true;
    subject.runName = QStringLiteral("1");
    subject.to = 0.19;
    QCOMPARE(FitResultText(r, points, subject, QLatin1Char(',')),
             QStringLiteral("Linear (a·t + b) an P der Messung 1, 0,000 s bis 0,190 s (Zeitachse geplant)\n"
                            "a = 0,25054 ± 0,00031 mW/s\nb = 0,0120 ± 0,0040 mW\nRMSE = 0,00567 mW   N = 18   "
                            "R² = 0,99876\nAusgelassen: 1 Datensatz ohne vollständige Antwort, 6 Datensätze ohne Wert "
                            "(Division durch null oder außerhalb des Definitionsbereichs)."));
    // A ratio without a unit: per second, and no unit after the others.
    subject.ownUnit.clear();
    const QString ratio = FitResultText(r, FitPoints{}, subject, QLatin1Char(','));
    QVERIFY2(ratio.contains(QStringLiteral("a = 0,25054 ± 0,00031 1/s\nb = 0,0120 ± 0,0040\nRMSE = 0,00567   N")),
             qPrintable(ratio));
}

void TestViewFit::estimatesRoundToTheirError_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("error");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("text");
    // The error keeps two significant digits, 0,0012, and the value is rounded to the same four
    // decimals.
    QTest::newRow("two digits of the error") << 1.96503 << 0.00123 << "," << "1,9650 ± 0,0012";
    QTest::newRow("point") << 1.96503 << 0.00123 << "." << "1.9650 ± 0.0012";
    // The number of decimals comes from the error before rounding: 0.000996 calls for five, and
    // rounding up then gives 0,00100 with one digit more.
    QTest::newRow("error rounds up a place") << 0.25054 << 0.000996 << "," << "0,25054 ± 0,00100";
    QTest::newRow("small and negative") << -0.000123456 << 0.0000021 << "," << "-0,0001235 ± 0,0000021";
    // Rounding doesn't go beyond the decimal point: the error keeps its three digits and the value
    // its units place.
    QTest::newRow("large") << 12345.6 << 150.0 << "," << "12346 ± 150";
    // An error of 0 has no leading digit to count from, so a fixed six decimals are shown.
    QTest::newRow("no scatter") << 0.5 << 0.0 << "," << "0,500000 ± 0,000000";
}

void TestViewFit::estimatesRoundToTheirError()
{
    QFETCH(double, value);
    QFETCH(double, error);
    QFETCH(QString, sep);
    QFETCH(QString, text);
    QCOMPARE(EstimateText({value, error}, sep.at(0)), text);
}

void TestViewFit::resultReadsAsText_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QVector<double>>("values");  // value, error, value, error, ...
    QTest::addColumn<QString>("text");
    QTest::newRow("linear, volts")
        << int(FitModel::Linear) << int(Unit::Volt) << QVector<double>{0.25054, 0.00031, 0.012, 0.004}
        << "Linear (a·t + b) an CH2 der Messung 1, 0,010 s bis 3,000 s (Zeitachse geplant)\n"
           "a = 0,25054 ± 0,00031 V/s\nb = 0,0120 ± 0,0040 V\nRMSE = 0,00567 V   N = 300   R² = 0,99876";
    QTest::newRow("quadratic, degrees")
        << int(FitModel::Quadratic) << int(Unit::Celsius50) << QVector<double>{-0.5, 0.01, 3.25, 0.25, 20.0, 0.5}
        << "Quadratisch (a·t² + b·t + c) an CH2 der Messung 1, 0,010 s bis 3,000 s (Zeitachse geplant)\n"
           "a = -0,500 ± 0,010 °C/s²\nb = 3,25 ± 0,25 °C/s\nc = 20,00 ± 0,50 °C\n"
           "RMSE = 0,00567 °C   N = 300   R² = 0,99876";
    // The half-life is 1.9987 · ln 2 = 1.3854 s with an error of 0.0019 · ln 2 = 0.0013 s. There
    // is no R² for this model, and the text says from where t is counted because A depends on it.
    QTest::newRow("exponential")
        << int(FitModel::Exponential) << int(Unit::Volt) << QVector<double>{4.0012, 0.0018, 1.9987, 0.0019, 0.5, 0.0008}
        << "Exponentiell (A·e^(−t/τ) + C) an CH2 der Messung 1, 0,010 s bis 3,000 s (Zeitachse geplant)\n"
           "A = 4,0012 ± 0,0018 V\nτ = 1,9987 ± 0,0019 s\nC = 0,50000 ± 0,00080 V\n"
           "Halbwertszeit t½ = 1,3854 ± 0,0013 s\nt gezählt ab 0,010 s (Anfang des Bereichs)\n"
           "RMSE = 0,00567 V   N = 300";
    // The period's error is 0.002 / 2² = 0.0005 s, written with two digits as 0,00050.
    QTest::newRow("sine")
        << int(FitModel::Sine) << int(Unit::Volt) << QVector<double>{1.5, 0.01, 2.0, 0.002, 0.7, 0.05, 2.5, 0.01}
        << "Sinus (A·sin(2π·f·t + φ) + C) an CH2 der Messung 1, 0,010 s bis 3,000 s (Zeitachse geplant)\n"
           "A = 1,500 ± 0,010 V\nf = 2,0000 ± 0,0020 Hz\nφ = 0,700 ± 0,050 rad\nC = 2,500 ± 0,010 V\n"
           "Periode T = 0,50000 ± 0,00050 s\nRMSE = 0,00567 V   N = 300";
}

void TestViewFit::resultReadsAsText()
{
    QFETCH(int, model);
    QFETCH(int, unit);
    QFETCH(QVector<double>, values);
    QFETCH(QString, text);
    FitResult r;
    r.model = FitModel(model);
    // Takes the flat list two by two into value and error, in the order in which the model names
    // its parameters.
    for (int i = 0; i + 1 < values.size(); i += 2)
        r.parameters.push_back({values[i], values[i + 1]});
    r.count = 300;
    r.rmse = 0.0056712;
    r.timeOrigin = 0.01;
    // Set for the same models for which FitCurve fills it, as the text prints R² when it is there.
    if (IsLinearModel(r.model))
        r.rSquared = 0.998764;
    FitSubject subject;
    subject.channel = 1;
    subject.unit = Unit(unit);
    subject.runName = QStringLiteral("1");
    subject.from = 3.0;  // either order
    subject.to = 0.01;
    QCOMPARE(FitResultText(r, FitPoints{}, subject, QLatin1Char(',')), text);
}

// Starts a QCoreApplication without the GUI, which is enough because nothing here opens a window.
QTEST_GUILESS_MAIN(TestViewFit)
#include "tst_view_fit.moc"
