// A run's CSV export read back on any bytes, under the built-in factor and
// one other. It must never crash, hang or read past the input; what it
// accepts holds together (count within range, a finite factor), and what it
// refuses says why, in a line within the file (or the one after its last).
#include "csv_import.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace lumetra;

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)LooksLikeCsvExport(bytes);
    const Parsed<Run> r = ReadCsvExport(bytes, {0.01965, 0.02});
    if (!r) {
        Check(!r.why().isEmpty());
        Check(r.line() >= 0 && r.line() <= bytes.count('\n') + 2);
        return 0;
    }
    const Run& run = r.value();
    Check(run.count() >= 1 && run.count() <= MaxRecordCount);
    Check(std::isfinite(run.calFactor()) && run.calFactor() > 0);
    return 0;
}
