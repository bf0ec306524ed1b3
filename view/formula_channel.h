#pragma once
// A calculated channel's values: a formula over CH1..CH4 (converted), t in
// seconds and named constants, with the usual functions (muparser's) and two
// of ours, taken over the whole run at once: ableitung(X), the smoothed
// derivative of X over time, and integral(X), its running trapezoidal
// integral from the first record. Numbers in a formula take a decimal
// point; arguments are separated by commas.
//
// A record gives no value (NaN) where an input the formula uses has no
// whole reply there, or where the formula has no result (division by zero,
// the root of a negative number, the logarithm of 0).

#include "channel_quantities.h"

#include <QString>

#include <array>
#include <vector>

namespace lumetra {

struct FormulaInputs {
    std::vector<double> t;                                      // seconds, per record
    std::array<std::vector<double>, ConvertedChannels> channels;  // converted; NaN: no whole reply
    std::vector<NamedConstant> constants;
};

// Where a formula went wrong: the character (0-based, -1 when it is no
// single place) and why, in German.
struct FormulaProblem {
    int position = -1;
    QString reason;
    bool isNone() const { return reason.isEmpty(); }
};

struct FormulaSeries {
    FormulaProblem problem;     // set: nothing was computed
    std::vector<double> values;  // per record; NaN: no value
    int withoutReply = 0;        // records whose inputs lacked a whole reply
    int withoutResult = 0;       // records where the formula had no result
};

// Whether `formula` reads with these constants; the problem when not.
FormulaProblem CheckFormula(const QString& formula, const std::vector<NamedConstant>& constants);

// The formula's value at every record of `inputs`.
FormulaSeries EvaluateFormula(const QString& formula, const FormulaInputs& inputs, int derivativePoints);

// "An Stelle 7: „)“ ohne passende öffnende Klammer."
QString FormulaProblemText(const FormulaProblem& problem);

// "3 Datensätze ohne Wert: Division durch null oder außerhalb des
// Definitionsbereichs (Wurzel einer negativen Zahl, Logarithmus von 0)."
// together with the records without a whole reply; empty when every record has one.
QString NoValueSentence(const FormulaSeries& series);

// A name a formula can use for a constant or a channel: a letter or "_",
// then letters, digits and "_", not one of the names already taken.
bool IsFormulaName(const QString& name);

}  // namespace lumetra
