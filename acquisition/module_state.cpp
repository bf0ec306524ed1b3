/*
 * Clears store records, and defines the state's destructor where SerialLine is complete, which its
 * unique_ptr needs.
 */
#include "module_state.h"

#include "serial_line.h"

#include <algorithm>

namespace lumetra {

ModuleState::ModuleState() = default;
ModuleState::~ModuleState() = default;

void ClearRecords(ModuleState& state, int first, int last)
{
    // Clamped to the store's 0..MaxRecordCount; a reversed range clears nothing.
    first = std::max(first, 0);
    last = std::min(last, MaxRecordCount);
    for (int i = first; i <= last; ++i)
        state.Samples[static_cast<std::size_t>(i)] = SampleRecord{};
}

}  // namespace lumetra
