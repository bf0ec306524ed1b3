// The setup reader on any bytes. A file is either refused with at least one
// problem and no setup, or read; a setup read is written again and reads
// back the same, and every value in it lies in its range.
#include "setup_file.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const lumetra::SetupRead read = lumetra::ParseSetup(bytes);
    if (read.setup.has_value() != read.problems.isEmpty())
        std::abort();
    for (const lumetra::SetupProblem& p : read.problems)
        if (p.german.isEmpty() || p.english.isEmpty())
            std::abort();
    if (!read.setup)
        return 0;
    const lumetra::Setup& s = *read.setup;
    if (s.interval) {
        const bool whole = s.interval->minutes > 0 || s.interval->seconds > 0;
        if (whole == (s.interval->milliseconds > 0) || s.interval->milliseconds % 10 != 0)
            std::abort();
    }
    if (s.recordCount && (*s.recordCount < 10 || *s.recordCount > 32000 || *s.recordCount % 10 != 0))
        std::abort();
    if (s.trigger && (s.trigger->channel < 1 || s.trigger->channel > 4))
        std::abort();
    if (s.calculated)
        for (const lumetra::SetupCalculated& c : *s.calculated)
            if (c.derivativePoints < 3 || c.derivativePoints > 51 || c.derivativePoints % 2 == 0)
                std::abort();
    if (s.view && ((s.view->xChannel != 0 && s.view->xCalculated != 0) || s.view->xCalculated < 0
                   || (s.calculated && s.view->xCalculated > s.calculated->size())))
        std::abort();
    const lumetra::SetupRead again = lumetra::ParseSetup(lumetra::SetupJson(s));
    if (!again.setup || !(*again.setup == s))
        std::abort();
    return 0;
}
