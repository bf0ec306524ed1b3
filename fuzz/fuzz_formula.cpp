// A calculated channel's formula on any text. The first byte sets the number
// of records (0..63) and the derivative's points, the rest is the typed
// formula (UTF-8). Either the formula is refused with a reason and nothing is
// computed, or every record has a finite value or none, and the records
// without one are the ones counted.
#include "formula_channel.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int records = data[0] & 63;
    const int points = 1 + (data[0] >> 6) * 4;
    lumetra::FormulaInputs inputs;
    for (int i = 0; i < records; ++i) {
        inputs.t.push_back(0.1 * i);
        for (int c = 0; c < lumetra::ConvertedChannels; ++c) {
            // A record in five without a whole reply; negative values and zeros for the domain errors.
            const double v = i % 5 == 3 ? std::numeric_limits<double>::quiet_NaN() : (i - 10) * (c + 1) * 0.5;
            inputs.channels[static_cast<std::size_t>(c)].push_back(v);
        }
    }
    inputs.constants = {{QStringLiteral("R"), 100.0}, {QStringLiteral("k0"), 0.0}};
    const QString formula = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const lumetra::FormulaSeries s = lumetra::EvaluateFormula(formula, inputs, points);
    if (!s.problem.isNone()) {
        if (!s.values.empty() || lumetra::FormulaProblemText(s.problem).isEmpty())
            std::abort();
        if (s.problem.position > formula.size())
            std::abort();
        return 0;
    }
    if (static_cast<int>(s.values.size()) != records)
        std::abort();
    int without = 0;
    for (double v : s.values) {
        if (std::isnan(v))
            ++without;
        else if (!std::isfinite(v))
            std::abort();
    }
    if (without != s.withoutReply + s.withoutResult)
        std::abort();
    if (lumetra::CheckFormula(formula, inputs.constants).reason != s.problem.reason)
        std::abort();
    return 0;
}
