#pragma once
// Curve fits over points (t, y): five models, each parameter with its
// standard error, the RMSE and, for the models linear in their parameters,
// R². GSL does the least squares; the nonlinear models start from values
// read off the data (the exponential from its ends and the area under it,
// the sine from its crossings of the mean), so the same points always give
// the same digits. Widget-free.

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace lumetra {

enum class FitModel { Linear, Proportional, Quadratic, Exponential, Sine };
inline constexpr std::array<FitModel, 5> FitModels{FitModel::Linear, FitModel::Proportional, FitModel::Quadratic,
                                                   FitModel::Exponential, FitModel::Sine};

// "Linear (a·t + b)", ...
QString FitModelName(FitModel model);
// The parameters' names in the order FitResult keeps them:
//   Linear a, b; Proportional a; Quadratic a, b, c; Exponential A, τ, C;
//   Sine A, f, φ, C.
std::vector<QString> FitParameterNames(FitModel model);
// How many points a model needs at least: one more than its parameters, so
// that the scatter gives the standard errors.
int FitPointsNeeded(FitModel model);
// The model is linear in its parameters (R² is shown for these).
bool IsLinearModel(FitModel model);

// Why a fit gave no curve.
enum class FitFailure {
    None,
    TooFewPoints,   // fewer than FitPointsNeeded
    RangeTooShort,  // shorter than about one τ, or than one period of the sine
    NoChange,       // the values do not change: no exponential or sine to find
    NoConvergence,  // the iteration found no minimum
};

struct FitEstimate {
    double value = 0.0;
    double error = 0.0;  // standard error, from the covariance scaled by the residuals' variance
};

struct FitResult {
    FitModel model = FitModel::Linear;
    FitFailure failure = FitFailure::None;
    // The parameters in the order of FitParameterNames.
    std::vector<FitEstimate> parameters;
    int count = 0;       // points fitted
    double rmse = 0.0;   // root of the mean squared residual
    std::optional<double> rSquared;  // 1 - SSres/SStot about the mean; linear models only
    // The exponential counts t from the first point fitted (A is the height
    // above C there); every other model from t = 0.
    double timeOrigin = 0.0;
    int iterations = 0;  // of the nonlinear models

    bool ok() const { return failure == FitFailure::None; }
    // The fitted curve at time t.
    double at(double t) const;
    // τ·ln 2 of the exponential, 1/f of the sine; empty for the others.
    std::optional<FitEstimate> halfLife() const;
    std::optional<FitEstimate> period() const;
};

// Fits `model` to the points (t[i], y[i]), t ascending. Never throws; a
// failure comes back with its reason and no parameters.
FitResult FitCurve(FitModel model, const std::vector<double>& t, const std::vector<double>& y);

}  // namespace lumetra
