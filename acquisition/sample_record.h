#pragma once
// One record of the board's four channels, and how many records a run holds at most.

#include <cstdint>

namespace lumetra {

// Raw converter readings of one record, exactly as the board sent them.
struct SampleRecord {
    std::uint8_t Ch1 = 0;
    std::uint8_t Ch2 = 0;
    std::uint8_t Ch3 = 0;
    std::uint8_t Ch4 = 0;
};

inline bool operator==(const SampleRecord& a, const SampleRecord& b)
{
    return a.Ch1 == b.Ch1 && a.Ch2 == b.Ch2 && a.Ch3 == b.Ch3 && a.Ch4 == b.Ch4;
}
inline bool operator!=(const SampleRecord& a, const SampleRecord& b)
{
    return !(a == b);
}

constexpr int MaxRecordCount = 32000;

}  // namespace lumetra
