#include "data_file.h"

#include "number_format.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

namespace lumetra {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QString FieldSeparator = QStringLiteral("; ");

QString Value(double value, QChar sep)
{
    return FormatFixed(value, 2, sep);
}

QString WriteErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QByteArray DataFileHeader(int recordCount, int intervalMs, double calFactor, QChar sep)
{
    return (QStringLiteral("Anzahl: ") + QString::number(recordCount)
            + QStringLiteral(" Intervall [ms]: ") + QString::number(intervalMs)
            + QStringLiteral(" Kalibrierfaktor: ") + FormatFixed(calFactor, 5, sep))
        .toUtf8();
}

QByteArray DataFileRecordLine(int index, const SampleRecord& record, Unit unit, double calFactor,
                              QChar sep)
{
    double ch1 = record.Ch1 * calFactor;
    if (unit == Unit::Celsius50)
        ch1 = ch1 * Celsius50PerVolt;
    else if (unit == Unit::Celsius100)
        ch1 = ch1 * Celsius100PerVolt;

    QString line = QString::number(index).rightJustified(4, QLatin1Char(' '));
    line += FieldSeparator + Value(ch1, sep);
    line += FieldSeparator + Value(record.Ch2 * calFactor, sep);
    line += FieldSeparator + Value(record.Ch3 * calFactor, sep);
    line += FieldSeparator + Value(record.Ch4 * calFactor, sep);
    return line.toUtf8();
}

QString WriteDataFile(const QString& path, const ModuleState& state, int recordCount, Unit unit,
                      QChar sep, const std::function<void(int)>& progress)
{
    Q_ASSERT(recordCount >= 0 && recordCount <= MaxRecordCount);
    const int count = std::clamp(recordCount, 0, MaxRecordCount);

    if (path.isEmpty())
        return QStringLiteral("Cannot write the file: no file name was given");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteErrorText(path, file.errorString());

    // After a failed write, commit() discards the temporary file and leaves
    // the real reason (e.g. no space left) in errorString().
    const auto fail = [&file, &path]() {
        file.commit();
        return WriteErrorText(path, file.errorString());
    };

    if (file.write(DataFileHeader(count, state.RunIntervalMs, state.CalFactor, sep) + LineEnd) < 0)
        return fail();
    for (int i = 0; i <= count; ++i) {
        const QByteArray line =
            DataFileRecordLine(i, state.Samples[static_cast<std::size_t>(i)], unit, state.CalFactor,
                               sep)
            + LineEnd;
        if (file.write(line) != line.size())
            return fail();
        if (progress)
            progress(i);
    }
    if (!file.commit())
        return WriteErrorText(path, file.errorString());
    return QString();
}

}  // namespace lumetra
