/*
 * Keeps the calibration factor in a small text file and in the module state. LoadCalibration opens
 * the file, or creates it when there is none, and passes it through ReadCalibration to
 * ParseFactor; the state's factor changes only when a usable one comes back. The interval and the
 * record count are written below the factor but are not read back here. CalibrationClick changes
 * only the state, so a new factor reaches the file with the next SaveCalibration.
 */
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
    // These 240 bytes are enough: UTF-8 takes at most 3 bytes per UTF-16 unit, so a longer line
    // still decodes to more than 60 units and gets its ellipsis.
    QString text = QString::fromUtf8(line.left(4 * ShownTextLength));
    const bool shortened = text.size() > ShownTextLength;
    text.truncate(ShownTextLength);
    for (QChar& c : text) {
        // Control characters such as NUL or tab would be invisible or upset the message the text
        // is shown in.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar::ReplacementCharacter;
    }
    if (shortened)
        text += QChar(0x2026);
    return text;
}

// The file cannot be used; the state's factor stays.
CalibrationLoad Unusable(const QString& why, const QString& shown = QString())
{
    return CalibrationLoad{Parsed<double>::failed(why), false, shown};
}

}  // namespace

QByteArray CalibrationFileContents(const ModuleState& state, QChar sep)
{
    // The factor has to stay on the first line, the only one ReadCalibration parses. Five decimals
    // are kept, so finer digits are lost on saving.
    const QString text = FormatFixed(state.CalFactor, 5, sep) + QStringLiteral("\r\n")
                         + QString::number(state.IntervalMs) + QStringLiteral("\r\n")
                         + QString::number(state.RecordCount) + QStringLiteral("\r\n");
    return text.toUtf8();
}

// Rewrites the text into the C locale's form before converting it: with a comma as separator,
// "-,25" becomes "-0.25" and "5," becomes "5.0". Exponents, grouping marks and a second separator
// are refused.
Parsed<double> ParseFactor(const QString& text, QChar sep)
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
            return Parsed<double>::failed(QStringLiteral("not a decimal number"));
        }
    }
    // Catches empty text, a lone sign and a lone separator, which has already become "0." in
    // `plain`.
    if (digits == 0)
        return Parsed<double>::failed(QStringLiteral("no digits"));
    if (plain.endsWith(QLatin1Char('.')))
        plain += QLatin1Char('0');
    bool ok = false;
    const double parsed = QLocale::c().toDouble(plain, &ok);
    // Hundreds of digits can pass the loop and still exceed what a double holds.
    if (!ok || !std::isfinite(parsed))
        return Parsed<double>::failed(QStringLiteral("out of range"));
    return Parsed<double>::of(parsed);
}

CalibrationLoad ReadCalibration(QIODevice& device, QChar sep)
{
    const QByteArray head = device.read(MaxFirstLineBytes);
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    const QByteArray line = head.left(end);
    // No line end was found and more data follows, so the line was cut off and its number could be
    // wrong. A short file without a final line end passes.
    if (end == head.size() && !device.atEnd())
        return Unusable(QStringLiteral("the first line is too long"), ShownText(line));
    Parsed<double> factor = ParseFactor(QString::fromUtf8(line), sep);
    if (!factor)
        return Unusable(line.trimmed().isEmpty() ? QStringLiteral("the first line is empty")
                                                 : QStringLiteral("the first line is not a number"),
                        ShownText(line));
    return CalibrationLoad{std::move(factor), false, QString()};
}

CalibrationLoad LoadCalibration(const QString& path, ModuleState& state, QChar sep)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // There is something by that name that we cannot read: never replace it.
        if (QFileInfo::exists(path))
            return Unusable(file.errorString());
        const bool created = SaveCalibration(path, state, sep).ok();
        // Whether or not it could be written, the factor is the built-in one as the
        // file would hold it.
        const Parsed<double> asWritten = ParseFactor(FormatFixed(state.CalFactor, 5, sep), sep);
        // A factor of 0.019602 becomes 0.0196, the value the next start reads from the file.
        if (asWritten)
            state.CalFactor = asWritten.value();
        return CalibrationLoad{Parsed<double>::of(state.CalFactor), created, QString()};
    }
    // A read error shows in QFile::error(), which QIODevice does not offer.
    CalibrationLoad load = ReadCalibration(file, sep);
    // Checked before the state is touched: a failed read can look like an empty or shortened file,
    // and part of a number could still parse.
    if (file.error() != QFileDevice::NoError)
        return Unusable(file.errorString());
    if (load.factor)
        state.CalFactor = load.factor.value();
    return load;
}

// Only the direction counts, not the distance: going from position 3 to 7 adds one step, and an
// unchanged position adds none.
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

Written SaveCalibration(const QString& path, const ModuleState& state, QChar sep)
{
    const QByteArray contents = CalibrationFileContents(state, sep);
    // A write that takes fewer bytes than given, or returns -1, is reported as failed.
    return WriteWholeFile(path, [&contents](QSaveFile& file) { return file.write(contents) == contents.size(); });
}

}  // namespace lumetra
