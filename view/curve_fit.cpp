#include "curve_fit.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_fit.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace lumetra {

namespace {

class FitModelTexts {
    Q_DECLARE_TR_FUNCTIONS(FitModelTexts)
};


constexpr double Pi = 3.14159265358979323846;
constexpr double Ln2 = 0.69314718055994530942;
constexpr int MaxIterations = 200;

// GSL's default error handler aborts the program; every call here checks its
// status instead.
void SilenceGslErrors()
{
    static const bool silenced = [] {
        gsl_set_error_handler_off();
        return true;
    }();
    (void)silenced;
}

struct MatrixFree {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
struct VectorFree {
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
};
using Matrix = std::unique_ptr<gsl_matrix, MatrixFree>;
using Vector = std::unique_ptr<gsl_vector, VectorFree>;

FitResult Failed(FitModel model, FitFailure why, int count)
{
    FitResult r;
    r.model = model;
    r.failure = why;
    r.count = count;
    return r;
}

bool AllFinite(const std::vector<FitEstimate>& estimates)
{
    return std::all_of(estimates.begin(), estimates.end(), [](const FitEstimate& e) {
        return std::isfinite(e.value) && std::isfinite(e.error);
    });
}

// RMSE and R² from the residuals of the curve `r` over the points.
void Score(FitResult& r, const std::vector<double>& t, const std::vector<double>& y)
{
    const auto n = y.size();
    const double mean = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(n);
    double residual = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = y[i] - r.at(t[i]);
        residual += e * e;
        total += (y[i] - mean) * (y[i] - mean);
    }
    r.rmse = std::sqrt(residual / static_cast<double>(n));
    if (IsLinearModel(r.model) && total > 0.0)
        r.rSquared = 1.0 - residual / total;
}

// --- Linear in the parameters ----------------------------------------------

FitResult FitLinear(const std::vector<double>& t, const std::vector<double>& y)
{
    double b = 0, a = 0, cov00 = 0, cov01 = 0, cov11 = 0, sumsq = 0;
    const int status = gsl_fit_linear(t.data(), 1, y.data(), 1, t.size(), &b, &a, &cov00, &cov01, &cov11, &sumsq);
    FitResult r;
    r.model = FitModel::Linear;
    if (status != GSL_SUCCESS)
        return Failed(r.model, FitFailure::NoConvergence, int(t.size()));
    r.parameters = {{a, std::sqrt(cov11)}, {b, std::sqrt(cov00)}};
    return r;
}

FitResult FitProportional(const std::vector<double>& t, const std::vector<double>& y)
{
    double a = 0, cov11 = 0, sumsq = 0;
    const int status = gsl_fit_mul(t.data(), 1, y.data(), 1, t.size(), &a, &cov11, &sumsq);
    FitResult r;
    r.model = FitModel::Proportional;
    if (status != GSL_SUCCESS)
        return Failed(r.model, FitFailure::NoConvergence, int(t.size()));
    r.parameters = {{a, std::sqrt(cov11)}};
    return r;
}

// Least squares of y on the columns of X (one row per point); the
// covariance is scaled by the residuals' variance.
bool LinearLeastSquares(const gsl_matrix* x, const std::vector<double>& y, gsl_vector* c, gsl_matrix* cov,
                        double* chisq)
{
    const std::size_t n = x->size1;
    const std::size_t p = x->size2;
    gsl_multifit_linear_workspace* work = gsl_multifit_linear_alloc(n, p);
    if (!work)
        return false;
    gsl_vector_const_view yv = gsl_vector_const_view_array(y.data(), n);
    const int status = gsl_multifit_linear(x, &yv.vector, c, cov, chisq, work);
    gsl_multifit_linear_free(work);
    return status == GSL_SUCCESS;
}

FitResult FitQuadratic(const std::vector<double>& t, const std::vector<double>& y)
{
    const std::size_t n = t.size();
    // About the middle of the range, so that the columns stay apart for a
    // range far from t = 0; the parameters are moved back to t = 0 after.
    const double m = 0.5 * (t.front() + t.back());
    Matrix x(gsl_matrix_alloc(n, 3));
    for (std::size_t i = 0; i < n; ++i) {
        const double s = t[i] - m;
        gsl_matrix_set(x.get(), i, 0, s * s);
        gsl_matrix_set(x.get(), i, 1, s);
        gsl_matrix_set(x.get(), i, 2, 1.0);
    }
    Vector c(gsl_vector_alloc(3));
    Matrix cov(gsl_matrix_alloc(3, 3));
    double chisq = 0.0;
    FitResult r;
    r.model = FitModel::Quadratic;
    if (!LinearLeastSquares(x.get(), y, c.get(), cov.get(), &chisq))
        return Failed(r.model, FitFailure::NoConvergence, int(n));
    // a s² + b' s + c' with s = t - m:  a t² + (b' - 2am) t + (am² - b'm + c').
    const double k[3][3] = {{1, 0, 0}, {-2 * m, 1, 0}, {m * m, -m, 1}};
    double moved[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            moved[i] += k[i][j] * gsl_vector_get(c.get(), std::size_t(j));
    double variance[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l)
                variance[i] += k[i][j] * gsl_matrix_get(cov.get(), std::size_t(j), std::size_t(l)) * k[i][l];
    for (int i = 0; i < 3; ++i)
        r.parameters.push_back({moved[i], std::sqrt(std::max(0.0, variance[i]))});
    return r;
}

// --- Nonlinear: Levenberg-Marquardt with GSL ------------------------------

struct Points {
    const std::vector<double>* t;
    const std::vector<double>* y;
    double origin;  // the model's t counts from here
};

// y = A e^(-s/τ) + C, s = t - origin
int ExponentialF(const gsl_vector* x, void* data, gsl_vector* f)
{
    const auto* p = static_cast<const Points*>(data);
    const double a = gsl_vector_get(x, 0), tau = gsl_vector_get(x, 1), c = gsl_vector_get(x, 2);
    for (std::size_t i = 0; i < p->t->size(); ++i) {
        const double s = (*p->t)[i] - p->origin;
        gsl_vector_set(f, i, a * std::exp(-s / tau) + c - (*p->y)[i]);
    }
    return GSL_SUCCESS;
}

int ExponentialDf(const gsl_vector* x, void* data, gsl_matrix* j)
{
    const auto* p = static_cast<const Points*>(data);
    const double a = gsl_vector_get(x, 0), tau = gsl_vector_get(x, 1);
    for (std::size_t i = 0; i < p->t->size(); ++i) {
        const double s = (*p->t)[i] - p->origin;
        const double e = std::exp(-s / tau);
        gsl_matrix_set(j, i, 0, e);
        gsl_matrix_set(j, i, 1, a * e * s / (tau * tau));
        gsl_matrix_set(j, i, 2, 1.0);
    }
    return GSL_SUCCESS;
}

// y = A sin(2π f s + φ) + C, s = t - origin
int SineF(const gsl_vector* x, void* data, gsl_vector* f)
{
    const auto* p = static_cast<const Points*>(data);
    const double a = gsl_vector_get(x, 0), fr = gsl_vector_get(x, 1), ph = gsl_vector_get(x, 2),
                 c = gsl_vector_get(x, 3);
    for (std::size_t i = 0; i < p->t->size(); ++i) {
        const double s = (*p->t)[i] - p->origin;
        gsl_vector_set(f, i, a * std::sin(2 * Pi * fr * s + ph) + c - (*p->y)[i]);
    }
    return GSL_SUCCESS;
}

int SineDf(const gsl_vector* x, void* data, gsl_matrix* j)
{
    const auto* p = static_cast<const Points*>(data);
    const double a = gsl_vector_get(x, 0), fr = gsl_vector_get(x, 1), ph = gsl_vector_get(x, 2);
    for (std::size_t i = 0; i < p->t->size(); ++i) {
        const double s = (*p->t)[i] - p->origin;
        const double arg = 2 * Pi * fr * s + ph;
        const double cs = std::cos(arg);
        gsl_matrix_set(j, i, 0, std::sin(arg));
        gsl_matrix_set(j, i, 1, a * cs * 2 * Pi * s);
        gsl_matrix_set(j, i, 2, a * cs);
        gsl_matrix_set(j, i, 3, 1.0);
    }
    return GSL_SUCCESS;
}

struct Nonlinear {
    bool converged = false;
    std::vector<double> x;
    std::vector<std::vector<double>> covariance;  // scaled by χ²/(n - p)
    int iterations = 0;
};

Nonlinear SolveNonlinear(int (*f)(const gsl_vector*, void*, gsl_vector*),
                         int (*df)(const gsl_vector*, void*, gsl_matrix*), Points& points,
                         const std::vector<double>& start)
{
    Nonlinear out;
    const std::size_t n = points.t->size();
    const std::size_t p = start.size();
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = f;
    fdf.df = df;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &points;

    gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
    params.trs = gsl_multifit_nlinear_trs_lm;
    gsl_multifit_nlinear_workspace* w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, p);
    if (!w)
        return out;
    gsl_vector_const_view x0 = gsl_vector_const_view_array(start.data(), p);
    int info = 0;
    int status = gsl_multifit_nlinear_init(&x0.vector, &fdf, w);
    if (status == GSL_SUCCESS)
        status = gsl_multifit_nlinear_driver(MaxIterations, 1e-10, 1e-10, 1e-12, nullptr, nullptr, &info, w);
    out.iterations = int(gsl_multifit_nlinear_niter(w));
    if (status == GSL_SUCCESS) {
        const gsl_vector* x = gsl_multifit_nlinear_position(w);
        const gsl_vector* residual = gsl_multifit_nlinear_residual(w);
        double chisq = 0.0;
        gsl_blas_ddot(residual, residual, &chisq);
        Matrix cov(gsl_matrix_alloc(p, p));
        if (gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(w), 0.0, cov.get()) == GSL_SUCCESS) {
            const double scale = chisq / static_cast<double>(n - p);
            out.x.resize(p);
            out.covariance.assign(p, std::vector<double>(p));
            for (std::size_t i = 0; i < p; ++i) {
                out.x[i] = gsl_vector_get(x, i);
                for (std::size_t k = 0; k < p; ++k)
                    out.covariance[i][k] = gsl_matrix_get(cov.get(), i, k) * scale;
            }
            out.converged = true;
        }
    }
    gsl_multifit_nlinear_free(w);
    return out;
}

// The value of the straight line through points [from, to) at time `at`.
double LineAt(const std::vector<double>& t, const std::vector<double>& y, std::size_t from, std::size_t to,
              double at)
{
    double b = 0, a = 0, c00 = 0, c01 = 0, c11 = 0, sumsq = 0;
    gsl_fit_linear(t.data() + from, 1, y.data() + from, 1, to - from, &b, &a, &c00, &c01, &c11, &sumsq);
    return a * at + b;
}

// τ/T for a decay over a range T whose area above its end value, over the
// drop from start to end, is r·T: r = u - 1/(e^(1/u) - 1), rising from 0
// (fast decay) to 1/2 (a straight line). Bisection on log u.
double TauOverRange(double r)
{
    auto g = [](double u) { return u - 1.0 / std::expm1(1.0 / u); };
    double lo = std::log(1e-4), hi = std::log(1e4);
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (g(std::exp(mid)) < r ? lo : hi) = mid;
    }
    return std::exp(0.5 * (lo + hi));
}

FitResult FitExponential(const std::vector<double>& t, const std::vector<double>& y)
{
    const std::size_t n = t.size();
    FitResult r;
    r.model = FitModel::Exponential;
    r.timeOrigin = t.front();
    const double range = t.back() - t.front();

    // Start values from the ends and the area: the ends from short straight
    // lines through the first and last twentieth of the points.
    const std::size_t m = std::max<std::size_t>(2, n / 20);
    const double y0 = LineAt(t, y, 0, m, t.front());
    const double y1 = LineAt(t, y, n - m, n, t.back());
    const double drop = y0 - y1;
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        area += 0.5 * ((y[i] - y1) + (y[i + 1] - y1)) * (t[i + 1] - t[i]);
    const double ratio = area / (drop * range);
    double u = 10.0;  // straight or bent the other way: a τ far beyond the range
    if (std::isfinite(ratio) && ratio <= 0.0)
        u = 0.02;
    else if (std::isfinite(ratio) && ratio < 0.5)
        u = TauOverRange(ratio);
    const double tau0 = u * range;
    const double fall = -std::expm1(-1.0 / u);  // 1 - e^(-T/τ)
    const double a0 = drop / fall;
    const double c0 = y1 - a0 * (1.0 - fall);

    Points points{&t, &y, r.timeOrigin};
    const Nonlinear fit = SolveNonlinear(ExponentialF, ExponentialDf, points, {a0, tau0, c0});
    r.iterations = fit.iterations;
    if (!fit.converged)
        return Failed(r.model, FitFailure::NoConvergence, int(n));
    for (std::size_t i = 0; i < 3; ++i)
        r.parameters.push_back({fit.x[i], std::sqrt(std::max(0.0, fit.covariance[i][i]))});
    if (!AllFinite(r.parameters) || r.parameters[1].value <= 0.0) {
        // A growing exponential or no curve at all: not this model.
        return Failed(r.model, FitFailure::NoConvergence, int(n));
    }
    if (r.parameters[1].value > range)
        return Failed(r.model, FitFailure::RangeTooShort, int(n));
    return r;
}

// Where the points cross `level`, each time between the last point on one
// side and the first on the other (a hysteresis `band` keeps noise from
// counting), with its direction.
struct Crossing {
    double seconds = 0.0;
    bool upwards = false;
};

std::vector<Crossing> Crossings(const std::vector<double>& t, const std::vector<double>& y, double level, double band)
{
    std::vector<Crossing> found;
    int side = 0;  // -1 below the band, +1 above it, 0 not yet known
    for (std::size_t i = 0; i < y.size(); ++i) {
        const int now = y[i] < level - band ? -1 : (y[i] > level + band ? 1 : 0);
        if (now == 0 || now == side)
            continue;
        if (side != 0) {
            // Back from i to the first point past the level, and the one before it.
            std::size_t k = i;
            while (k > 0 && (now > 0 ? y[k - 1] >= level : y[k - 1] <= level))
                --k;
            const std::size_t before = k > 0 ? k - 1 : k;
            const double dy = y[k] - y[before];
            const double at = dy != 0.0 ? t[before] + (level - y[before]) / dy * (t[k] - t[before]) : t[k];
            found.push_back({at, now > 0});
        }
        side = now;
    }
    return found;
}

// The amplitude, phase and offset that fit best at frequency f (linear in
// a sin + b cos + C), and the sum of squared residuals; s = t - origin.
struct SineGuess {
    double amplitude = 0, frequency = 0, phase = 0, offset = 0, chisq = HUGE_VAL;
};

SineGuess SineAt(const std::vector<double>& t, const std::vector<double>& y, double origin, double f)
{
    const std::size_t n = t.size();
    Matrix x(gsl_matrix_alloc(n, 3));
    for (std::size_t i = 0; i < n; ++i) {
        const double arg = 2 * Pi * f * (t[i] - origin);
        gsl_matrix_set(x.get(), i, 0, std::sin(arg));
        gsl_matrix_set(x.get(), i, 1, std::cos(arg));
        gsl_matrix_set(x.get(), i, 2, 1.0);
    }
    Vector c(gsl_vector_alloc(3));
    Matrix cov(gsl_matrix_alloc(3, 3));
    SineGuess g;
    double chisq = 0.0;
    if (!LinearLeastSquares(x.get(), y, c.get(), cov.get(), &chisq))
        return g;
    const double a = gsl_vector_get(c.get(), 0), b = gsl_vector_get(c.get(), 1);
    g.amplitude = std::hypot(a, b);
    g.phase = std::atan2(b, a);  // a sin x + b cos x = R sin(x + φ)
    g.offset = gsl_vector_get(c.get(), 2);
    g.frequency = f;
    g.chisq = chisq;
    return g;
}

double WrapPhase(double phi)
{
    phi = std::remainder(phi, 2 * Pi);  // [-π, π]
    return phi <= -Pi ? phi + 2 * Pi : phi;
}

FitResult FitSine(const std::vector<double>& t, const std::vector<double>& y)
{
    const std::size_t n = t.size();
    FitResult r;
    r.model = FitModel::Sine;
    const double range = t.back() - t.front();

    // Start values from the crossings of the mean, upwards where there are
    // two of them, else in both directions.
    const double mean = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(n);
    double squares = 0.0;
    for (double v : y)
        squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(n));
    const std::vector<Crossing> crossings = Crossings(t, y, mean, 0.3 * deviation);
    std::vector<double> up;
    for (const Crossing& c : crossings)
        if (c.upwards)
            up.push_back(c.seconds);
    double f0 = 0.0;
    if (up.size() >= 2) {
        // Whole periods between upward crossings: an offset of the mean does not bias them.
        f0 = static_cast<double>(up.size() - 1) / (up.back() - up.front());
    } else if (crossings.size() >= 2) {
        // Half periods between crossings either way.
        f0 = static_cast<double>(crossings.size() - 1)
            / (2.0 * (crossings.back().seconds - crossings.front().seconds));
    } else {
        return Failed(r.model, FitFailure::RangeTooShort, int(n));
    }

    // The phase, amplitude and offset from the linear fit at that frequency;
    // should the iteration not converge from there, from the frequencies a
    // little to either side.
    const double centre = 0.5 * (t.front() + t.back());
    Points points{&t, &y, centre};
    Nonlinear fit;
    for (const int k : {0, -1, 1, -2, 2}) {
        const SineGuess g = SineAt(t, y, centre, f0 + k / (8.0 * range));
        if (!(g.frequency > 0.0) || !(g.chisq < HUGE_VAL))
            continue;
        fit = SolveNonlinear(SineF, SineDf, points, {g.amplitude, g.frequency, g.phase, g.offset});
        r.iterations += fit.iterations;
        if (fit.converged)
            break;
    }
    if (!fit.converged)
        return Failed(r.model, FitFailure::NoConvergence, int(n));
    double a = fit.x[0], f = fit.x[1], phi = fit.x[2];
    const double c = fit.x[3];
    if (f < 0) {  // sin(-x + φ) = sin(x + π - φ)
        f = -f;
        phi = Pi - phi;
    }
    if (a < 0) {  // -sin(x) = sin(x + π)
        a = -a;
        phi += Pi;
    }
    // The phase at t = 0, not at the middle of the range.
    const double slope = -2 * Pi * centre;  // dφ0/df
    const auto& cov = fit.covariance;
    const double phaseVariance = cov[2][2] + slope * slope * cov[1][1] + 2 * slope * cov[1][2];
    r.parameters = {{a, std::sqrt(std::max(0.0, cov[0][0]))},
                    {f, std::sqrt(std::max(0.0, cov[1][1]))},
                    {WrapPhase(phi + slope * f), std::sqrt(std::max(0.0, phaseVariance))},
                    {c, std::sqrt(std::max(0.0, cov[3][3]))}};
    if (!AllFinite(r.parameters) || f == 0.0)
        return Failed(r.model, FitFailure::NoConvergence, int(n));
    if (1.0 / f > range)
        return Failed(r.model, FitFailure::RangeTooShort, int(n));
    return r;
}

}  // namespace

QString FitModelName(FitModel model)
{
    switch (model) {
    case FitModel::Linear: return FitModelTexts::tr("Linear (a·t + b)");
    case FitModel::Proportional: return FitModelTexts::tr("Proportional (a·t)");
    case FitModel::Quadratic: return FitModelTexts::tr("Quadratisch (a·t² + b·t + c)");
    case FitModel::Exponential: return FitModelTexts::tr("Exponentiell (A·e^(−t/τ) + C)");
    case FitModel::Sine: return FitModelTexts::tr("Sinus (A·sin(2π·f·t + φ) + C)");
    }
    return {};
}

std::vector<QString> FitParameterNames(FitModel model)
{
    switch (model) {
    case FitModel::Linear: return {QStringLiteral("a"), QStringLiteral("b")};
    case FitModel::Proportional: return {QStringLiteral("a")};
    case FitModel::Quadratic: return {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    case FitModel::Exponential: return {QStringLiteral("A"), QStringLiteral("τ"), QStringLiteral("C")};
    case FitModel::Sine:
        return {QStringLiteral("A"), QStringLiteral("f"), QStringLiteral("φ"), QStringLiteral("C")};
    }
    return {};
}

int FitPointsNeeded(FitModel model)
{
    return static_cast<int>(FitParameterNames(model).size()) + 1;
}

bool IsLinearModel(FitModel model)
{
    return model == FitModel::Linear || model == FitModel::Proportional || model == FitModel::Quadratic;
}

double FitResult::at(double t) const
{
    if (!ok())
        return std::nan("");
    auto p = [this](std::size_t i) { return parameters[i].value; };
    switch (model) {
    case FitModel::Linear: return p(0) * t + p(1);
    case FitModel::Proportional: return p(0) * t;
    case FitModel::Quadratic: return (p(0) * t + p(1)) * t + p(2);
    case FitModel::Exponential: return p(0) * std::exp(-(t - timeOrigin) / p(1)) + p(2);
    case FitModel::Sine: return p(0) * std::sin(2 * Pi * p(1) * t + p(2)) + p(3);
    }
    return std::nan("");
}

std::optional<FitEstimate> FitResult::halfLife() const
{
    if (!ok() || model != FitModel::Exponential)
        return std::nullopt;
    return FitEstimate{parameters[1].value * Ln2, parameters[1].error * Ln2};
}

std::optional<FitEstimate> FitResult::period() const
{
    if (!ok() || model != FitModel::Sine)
        return std::nullopt;
    const FitEstimate& f = parameters[1];
    return FitEstimate{1.0 / f.value, f.error / (f.value * f.value)};
}

FitResult FitCurve(FitModel model, const std::vector<double>& t, const std::vector<double>& y)
{
    SilenceGslErrors();
    const int n = static_cast<int>(std::min(t.size(), y.size()));
    if (n < FitPointsNeeded(model) || t.size() != y.size())
        return Failed(model, FitFailure::TooFewPoints, n);
    // Points at one time only give no slope, let alone a curve.
    if (!(t.back() > t.front()))
        return Failed(model, FitFailure::TooFewPoints, n);
    const auto [lowest, highest] = std::minmax_element(y.begin(), y.end());
    const bool changes = *lowest < *highest;
    FitResult r;
    switch (model) {
    case FitModel::Linear: r = FitLinear(t, y); break;
    case FitModel::Proportional: r = FitProportional(t, y); break;
    case FitModel::Quadratic: r = FitQuadratic(t, y); break;
    case FitModel::Exponential:
        r = changes ? FitExponential(t, y) : Failed(model, FitFailure::NoChange, n);
        break;
    case FitModel::Sine: r = changes ? FitSine(t, y) : Failed(model, FitFailure::NoChange, n); break;
    }
    r.model = model;
    r.count = n;
    if (r.ok() && !AllFinite(r.parameters))
        return Failed(model, FitFailure::NoConvergence, n);
    if (r.ok())
        Score(r, t, y);
    return r;
}

}  // namespace lumetra
