#include "calibration_file.h"

#include "number_format.h"
#include "whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace lumetra {

namespace {

// A factor line is a handful of characters; anything longer than this is not one.
constexpr qint64 MaxFirstLineBytes = 4096;
constexpr int ShownTextLength = 60;

QString ShownText(const QByteArray& line)
{
    QString text = QString::fromUtf8(line.left(4 * ShownTextLength));
    const bool shortened = text.size() > ShownTextLength;
    text.truncate(ShownTextLength);
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar::ReplacementCharacter;
    }
    if (shortened)
        text += QChar(0x2026);
    return text;
}

// Writes the file's contents whole; empty on success, else the error text.
QString WriteCalibrationFile(const QString& path, const ModuleState& state, QChar sep)
{
    const QByteArray contents = CalibrationFileContents(state, sep);
    return WriteWholeFile(path, [&contents](QSaveFile& file) { return file.write(contents) == contents.size(); });
}

}  // namespace

QByteArray CalibrationFileContents(const ModuleState& state, QChar sep)
{
    const QString text = FormatFixed(state.CalFactor, 5, sep) + QStringLiteral("\r\n")
                         + QString::number(state.IntervalMs) + QStringLiteral("\r\n")
                         + QString::number(state.RecordCount) + QStringLiteral("\r\n");
    return text.toUtf8();
}

bool ParseFactor(const QString& text, QChar sep, double* value)
{
    const QString trimmed = text.trimmed();
    QString plain;
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('+') || trimmed[i] == QLatin1Char('-')))
        plain += trimmed[i++];
    int digits = 0;
    bool separatorSeen = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            plain += c;
            ++digits;
        } else if (c == sep && !separatorSeen) {
            if (digits == 0)
                plain += QLatin1Char('0');
            plain += QLatin1Char('.');
            separatorSeen = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    if (plain.endsWith(QLatin1Char('.')))
        plain += QLatin1Char('0');
    bool ok = false;
    const double parsed = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    if (value)
        *value = parsed;
    return true;
}

CalibrationLoad ReadCalibration(QIODevice& device, double current, QChar sep)
{
    CalibrationLoad load;
    load.factor = current;
    const QByteArray head = device.read(MaxFirstLineBytes);
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    const QByteArray line = head.left(end);
    if (end == head.size() && !device.atEnd()) {
        load.unusable = true;
        load.unusableText = ShownText(line);
        load.reason = QStringLiteral("the first line is too long");
        return load;
    }
    double factor = 0.0;
    if (!ParseFactor(QString::fromUtf8(line), sep, &factor)) {
        load.unusable = true;
        load.unusableText = ShownText(line);
        load.reason = line.trimmed().isEmpty() ? QStringLiteral("the first line is empty")
                                               : QStringLiteral("the first line is not a number");
        return load;
    }
    load.factor = factor;
    return load;
}

CalibrationLoad LoadCalibration(const QString& path, ModuleState& state, QChar sep)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CalibrationLoad load;
        load.factor = state.CalFactor;
        if (QFileInfo::exists(path)) {
            // There is something by that name that we cannot read: never replace it.
            load.unusable = true;
            load.reason = file.errorString();
            return load;
        }
        load.created = WriteCalibrationFile(path, state, sep).isEmpty();
        // Whether or not it could be written, the factor is the built-in one as the
        // file would hold it.
        double factor = 0.0;
        if (ParseFactor(FormatFixed(state.CalFactor, 5, sep), sep, &factor))
            load.factor = factor;
        state.CalFactor = load.factor;
        return load;
    }
    // A read error shows in QFile::error(), which QIODevice does not offer.
    CalibrationLoad load = ReadCalibration(file, state.CalFactor, sep);
    if (file.error() != QFileDevice::NoError) {
        load = CalibrationLoad();
        load.factor = state.CalFactor;
        load.unusable = true;
        load.reason = file.errorString();
        return load;
    }
    state.CalFactor = load.factor;
    return load;
}

void CalibrationClick(ModuleState& state, int position)
{
    long double factor = state.CalFactor;
    if (position < state.LastCalPosition)
        factor -= CalibrationStep;
    else if (position > state.LastCalPosition)
        factor += CalibrationStep;
    state.CalFactor = static_cast<double>(factor);
    state.LastCalPosition = position;
}

QString SaveCalibration(const QString& path, const ModuleState& state, QChar sep)
{
    return WriteCalibrationFile(path, state, sep);
}

}  // namespace lumetra
