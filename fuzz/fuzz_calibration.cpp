// The calibration file reader on any file contents, read from memory through
// the same code that reads "REROR.cal". A usable factor is finite, is what
// line 1 says, and is no bigger than its digits before the separator (a point
// or a comma) allow.
#include "calibration_file.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Raw data, not a copy: a read past the input is a read past the fuzzer's buffer.
    QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    const lumetra::CalibrationLoad load = lumetra::ReadCalibration(device);

    if (!load.factor) {
        if (load.unusableText.size() > 61)
            std::abort();  // shown text is shortened to 60 characters and an ellipsis
        return 0;
    }
    const double factor = load.factor.value();
    if (!std::isfinite(factor))
        std::abort();
    // The factor is line 1 as a plain decimal: digits, at most one separator, a sign.
    qsizetype end = 0;
    while (end < file.size() && file[end] != '\r' && file[end] != '\n')
        ++end;
    const QString line = QString::fromUtf8(file.left(end)).trimmed();
    int integerDigits = 0;
    for (QChar c : line) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++integerDigits;
    }
    if (integerDigits < 300 && std::fabs(factor) > std::pow(10.0, integerDigits))
        std::abort();
    const lumetra::Parsed<double> again = lumetra::ParseFactor(line);
    if (!again || again.value() != factor)
        std::abort();
    return 0;
}
