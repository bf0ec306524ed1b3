#pragma once
// What a run's channels stand for: each converter channel's name, unit and
// linear conversion (value = a · U + b, U the value the readouts show), and
// the calculated channels made from formulas over them. Plain values, set in
// the run view and kept with the run; a setup file can carry them too.

#include <QString>

#include <array>
#include <vector>

namespace lumetra {

constexpr int ConvertedChannels = 4;

struct ChannelQuantity {
    QString name;  // empty: "CH1".."CH4"
    QString unit;  // empty: the readouts' unit ("V", "°C")
    double a = 1.0;
    double b = 0.0;

    bool isPlain() const { return name.isEmpty() && unit.isEmpty() && a == 1.0 && b == 0.0; }
    bool operator==(const ChannelQuantity& o) const
    {
        return name == o.name && unit == o.unit && a == o.a && b == o.b;
    }
};

// A channel computed record by record from a formula over CH1..CH4 (in
// their converted units), t (seconds) and named constants.
struct CalculatedChannel {
    QString name;     // "I"
    QString unit;     // "mA", named by the user
    QString formula;  // "CH2 / R * 1000"
    // Records the smoothed derivative ableitung() fits a line through (odd, 3..51).
    int derivativePoints = 5;

    bool operator==(const CalculatedChannel& o) const
    {
        return name == o.name && unit == o.unit && formula == o.formula && derivativePoints == o.derivativePoints;
    }
};

// A name a formula may use for a number ("R" = 100).
struct NamedConstant {
    QString name;
    double value = 0.0;
    bool operator==(const NamedConstant& o) const { return name == o.name && value == o.value; }
};

struct RunQuantities {
    std::array<ChannelQuantity, ConvertedChannels> channels{};
    std::vector<NamedConstant> constants;
    std::vector<CalculatedChannel> calculated;

    bool isEmpty() const
    {
        for (const ChannelQuantity& c : channels)
            if (!c.isPlain())
                return false;
        return constants.empty() && calculated.empty();
    }
    bool operator==(const RunQuantities& o) const
    {
        return channels == o.channels && constants == o.constants && calculated == o.calculated;
    }
};

// The converted value of a reading U.
inline double Converted(const ChannelQuantity& q, double u) { return q.a * u + q.b; }

}  // namespace lumetra
