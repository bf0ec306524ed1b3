/*
 * Writes the German result lines of the run view and reads and writes the list of constants. The
 * result texts first deal with the case without a value, then join a formatted number, its unit
 * and the count of records used. ParseConstants and ConstantsText are counterparts: the latter
 * writes the "name = number" parts joined by semicolons that the former splits again.
 */
#include "quantity_texts.h"

#include "formula_channel.h"
#include "number_format.h"
#include "curve_fit.h"
#include "run_fit.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace lumetra {

namespace {

// Gives the free functions below a translation context, since tr() needs a class to belong to.
class QuantityTexts {
    Q_DECLARE_TR_FUNCTIONS(QuantityTexts)
};

QString WithUnit(const QString& number, const QString& unit)
{
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

// Numbers shown with four significant digits.
int SignificantDecimals(double value)
{
    // log10 has no finite result for 0, infinity or NaN, so these get a fixed 3 decimals.
    if (!(std::abs(value) > 0.0) || !std::isfinite(value))
        return 3;
    // The power of ten decides: 12.5 has floor(log10) = 1 and gets 2 decimals, 0.05 has -2 and
    // gets 5. For 12345 the result would be -1, which the clamp raises to 0, so large numbers keep
    // all their integer digits.
    return std::clamp(3 - static_cast<int>(std::floor(std::log10(std::abs(value)))), 0, 9);
}

QString RecordsText(int n)
{
    // The plural is in the dative because the callers put the text after "aus".
    return n == 1 ? QuantityTexts::tr("1 Datensatz") : QuantityTexts::tr("%1 Datensätzen").arg(n);
}

}  // namespace

QString QuantityValueText(const QString& name, double value, int decimals, const QString& unit, QChar sep)
{
    if (!std::isfinite(value))
        return name + QStringLiteral(" = ") + QuantityTexts::tr("kein Wert");
    return name + QStringLiteral(" = ") + WithUnit(FormatFixed(value, decimals, sep), unit);
}

QString SlopeUnit(const QString& yUnit, const QString& xUnit)
{
    // Two empty units give an empty one, for which WithUnit adds no trailing space.
    if (yUnit.isEmpty())
        return xUnit.isEmpty() ? QString() : QStringLiteral("1/") + xUnit;
    return xUnit.isEmpty() ? yUnit : yUnit + QLatin1Char('/') + xUnit;
}

QString AreaUnit(const QString& yUnit, const QString& xUnit)
{
    if (yUnit.isEmpty())
        return xUnit;
    return xUnit.isEmpty() ? yUnit : yUnit + QStringLiteral("·") + xUnit;
}

QString TangentText(const TangentLine& line, const CalculusSubject& subject, QChar sep)
{
    if (!line.valid) {
        return QuantityTexts::tr("Tangente an %1: keine, der Cursor steht auf keinem Datensatz mit Wert oder es "
                                 "gibt um ihn zu wenige Werte.")
            .arg(subject.name);
    }
    const QString at = subject.xName + QStringLiteral(" = ")
        + WithUnit(FormatFixed(line.x0, subject.xDecimals, sep), subject.xUnit);
    // One arg() call with all four texts replaces the markers in a single pass, so a "%1" inside a
    // series name is not taken for a marker.
    return QuantityTexts::tr("Tangente an %1 bei %2: Steigung = %3 (%4)")
        .arg(subject.name, at,
             WithUnit(EstimateText(FitEstimate{line.slope, line.slopeError}, sep),
                      SlopeUnit(subject.unit, subject.xUnit)),
             QuantityTexts::tr("aus %1").arg(RecordsText(line.used)));
}

QString AreaText(const AreaResult& area, const CalculusSubject& subject, QChar sep)
{
    if (!area.valid) {
        return QuantityTexts::tr("Fläche unter %1: keine, zwischen den Cursorn liegen weniger als zwei Werte.")
            .arg(subject.name);
    }
    QString text = QuantityTexts::tr("Fläche unter %1 zwischen den Cursorn: %2 aus %3")
                       .arg(subject.name,
                            WithUnit(FormatFixed(area.area, SignificantDecimals(area.area), sep),
                                     AreaUnit(subject.unit, subject.xUnit)),
                            RecordsText(area.used));
    if (area.skipped > 0)
        text += QuantityTexts::tr(" (%1 ohne Wert übersprungen)").arg(area.skipped);
    return text;
}

std::vector<NamedConstant> ParseConstants(const QString& text, QChar sep, QString* problem)
{
    std::vector<NamedConstant> constants;
    // The comma is no separator here because it may be the decimal sign, as in "C = 0,47".
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[;\\n]")), Qt::SkipEmptyParts);
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        const auto equals = part.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? part : part.left(equals).trimmed();
        QString number = equals < 0 ? QString() : part.mid(equals + 1).trimmed();
        // With a comma as separator "0,47" becomes "0.47" for the C locale, while "0.47" passes
        // unchanged. "1.000,5" becomes "1.000.5" and is refused.
        number.replace(sep, QLatin1Char('.'));
        bool ok = false;
        const double value = QLocale::c().toDouble(number, &ok);
        QString why;
        if (equals < 0)
            why = QuantityTexts::tr("„%1“: „Name = Zahl“ erwartet.").arg(part);
        else if (!IsFormulaName(name))
            why = QuantityTexts::tr("„%1“ ist als Name einer Konstanten nicht erlaubt (Buchstaben, Ziffern, „_“; "
                                    "nicht CH1 bis CH4, t, pi, e).")
                      .arg(name);
        else if (!ok || !std::isfinite(value))
            why = QuantityTexts::tr("„%1“ ist keine Zahl.").arg(part.mid(equals + 1).trimmed());
        else {
            // Reached once form, name and number are in order; it compares with the constants
            // accepted so far, so the second mention is the one reported.
            for (const NamedConstant& c : constants)
                if (c.name == name)
                    why = QuantityTexts::tr("„%1“ ist zweimal genannt.").arg(name);
        }
        // The first mistake ends the parsing and discards the constants already read, so a caller
        // never gets part of a list.
        if (!why.isEmpty()) {
            if (problem)
                *problem = QuantityTexts::tr("Konstanten: %1").arg(why);
            return {};
        }
        constants.push_back({name, value});
    }
    // Blank input also gives an empty list; the cleared `problem` tells it from a mistake.
    if (problem)
        problem->clear();
    return constants;
}

QString ConstantsText(const std::vector<NamedConstant>& constants, QChar sep)
{
    QStringList parts;
    // The separator is replaced in the number alone, not in the name. 15 significant digits keep
    // 0.1 as "0,1", where 17 would show its binary rounding.
    for (const NamedConstant& c : constants)
        parts << c.name + QStringLiteral(" = ") + QString::number(c.value, 'g', 15).replace(QLatin1Char('.'), sep);
    return parts.join(QStringLiteral("; "));
}

}  // namespace lumetra
