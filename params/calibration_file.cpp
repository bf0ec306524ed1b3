#include "calibration_file.h"

#include "number_format.h"
#include "whole_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CalibrationFile)
};

// A factor line is a handful of characters; anything longer than this is not one.
constexpr qint64 MaxFirstLineBytes = 4096;
constexpr int ShownTextLength = 60;

QString ShownText(const QByteArray& line)
{
    // A UTF-8 character takes at most four bytes, so 240 bytes are enough to fill the 60
    // characters shown, and a long line is not decoded in full.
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

// The file cannot be used; the state's factor stays.
CalibrationLoad Unusable(CalibrationTrouble trouble, const QString& why, const QString& shown = QString())
{
    CalibrationLoad load{Parsed<double>::failed(why), false, shown, trouble, QString()};
    if (trouble == CalibrationTrouble::Unreadable)
        load.systemReason = why;
    return load;
}

}  // namespace

QByteArray CalibrationFileContents(const ModuleState& state, QChar sep)
{
    // Five decimals are just enough to hold one calibration step of 0.00005.
    const QString text = FormatFixed(state.calibration.CalFactor, 5, sep) + QStringLiteral("\r\n")
                         + QString::number(state.interval.IntervalMs) + QStringLiteral("\r\n")
                         + QString::number(state.interval.RecordCount) + QStringLiteral("\r\n");
    return text.toUtf8();
}

Parsed<double> ParseFactor(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The number is rebuilt in the form the C locale reads: ",5" becomes "0.5", "-.5" becomes
    // "-0.5" and "3," becomes "3.0".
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
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separatorSeen) {
            if (digits == 0)
                plain += QLatin1Char('0');
            plain += QLatin1Char('.');
            separatorSeen = true;
        } else {
            return Parsed<double>::failed(Texts::tr("keine Dezimalzahl"));
        }
    }
    // Only typed digits count, not the zero put before a leading separator, so a lone "," is
    // refused here although `plain` holds "0." by then.
    if (digits == 0)
        return Parsed<double>::failed(Texts::tr("keine Ziffern"));
    if (plain.endsWith(QLatin1Char('.')))
        plain += QLatin1Char('0');
    bool ok = false;
    const double parsed = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(parsed))
        return Parsed<double>::failed(Texts::tr("außerhalb des Zahlenbereichs"));
    return Parsed<double>::of(parsed);
}

CalibrationLoad ReadCalibration(QIODevice& device)
{
    const QByteArray head = device.read(MaxFirstLineBytes);
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    const QByteArray line = head.left(end);
    // Without a line end in the bytes read and with more to come, the line was cut, and parsing it
    // could take the front part of a longer number for the factor. A last line that simply lacks
    // its line break passes.
    if (end == head.size() && !device.atEnd())
        return Unusable(CalibrationTrouble::FirstLineTooLong, Texts::tr("die erste Zeile ist zu lang"), ShownText(line));
    Parsed<double> factor = ParseFactor(QString::fromUtf8(line));
    if (!factor)
        return line.trimmed().isEmpty()
            ? Unusable(CalibrationTrouble::FirstLineEmpty, Texts::tr("die erste Zeile ist leer"), ShownText(line))
            : Unusable(CalibrationTrouble::FirstLineNotANumber, Texts::tr("die erste Zeile ist keine Zahl"),
                       ShownText(line));
    return CalibrationLoad{std::move(factor), false, QString(), CalibrationTrouble::None, QString()};
}

CalibrationLoad LoadCalibration(const QString& path, ModuleState& state, QChar sep, MissingCalibration missing)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // There is something by that name that we cannot read: never replace it.
        if (QFileInfo::exists(path))
            return Unusable(CalibrationTrouble::Unreadable, SystemReason(file.errorString()));
        // With LeaveAbsent the && stops before the save, so nothing is written; `created` is true
        // only when the save succeeded.
        const bool created = missing == MissingCalibration::Create && SaveCalibration(path, state, sep).ok();
        // Whether or not it could be written, the factor is the built-in one as the
        // file would hold it.
        const Parsed<double> asWritten = ParseFactor(FormatFixed(state.calibration.CalFactor, 5, sep));
        // A factor of 0.019651, for example, goes on as 0.01965.
        if (asWritten)
            state.calibration.CalFactor = asWritten.value();
        return CalibrationLoad{Parsed<double>::of(state.calibration.CalFactor), created, QString(), CalibrationTrouble::None, QString()};
    }
    // A read error shows in QFile::error(), which QIODevice does not offer.
    CalibrationLoad load = ReadCalibration(file);
    // This has to come before the factor is stored: a failed read can look like an empty or short
    // first line to ReadCalibration.
    if (file.error() != QFileDevice::NoError)
        return Unusable(CalibrationTrouble::Unreadable, SystemReason(file.errorString()));
    if (load.factor)
        state.calibration.CalFactor = load.factor.value();
    return load;
}

void CalibrationClick(Calibration& calibration, int position)
{
    long double factor = calibration.CalFactor;
    // Only the direction counts, not the distance: going from 100 to 103 in one call adds a single
    // step.
    if (position < calibration.LastCalPosition)
        factor -= CalibrationStep;
    else if (position > calibration.LastCalPosition)
        factor += CalibrationStep;
    calibration.CalFactor = static_cast<double>(factor);
    // Without this, going from 100 to 101 and back would compare 100 with 100 and never take the
    // step back.
    calibration.LastCalPosition = position;
}

Outcome SaveCalibration(const QString& path, const ModuleState& state, QChar sep)
{
    const QByteArray contents = CalibrationFileContents(state, sep);
    // A short write, or -1 on an error, differs from the size and is reported as a failure.
    return WriteWholeFile(path, [&contents](QSaveFile& file) { return file.write(contents) == contents.size(); });
}

}  // namespace lumetra
