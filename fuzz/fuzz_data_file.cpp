// The measurement data file reader on any bytes. It must never crash, hang or
// read past the input; what it accepts holds together (count, records within
// range), names no line when it accepts, and a line within the file (or the
// one after its last) when it refuses.
#include "data_file_reader.h"

#include <QByteArray>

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
    const Parsed<DataFileContents> r = ReadDataFile(bytes);
    if (!r) {
        Check(!r.why().isEmpty());
        Check(r.line() >= 1 && r.line() <= bytes.count('\n') + 2);
        return 0;
    }
    Check(r.why().isEmpty());
    const Run& run = r.value().run;
    Check(run.count() >= 1 && run.count() <= MaxRecordCount);
    Check(run.count() == run.axisCount());
    Check(std::isfinite(run.calFactor()));
    Check(r.value().separator == QLatin1Char('.') || r.value().separator == QLatin1Char(','));
    return 0;
}
