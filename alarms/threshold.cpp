/*
 * Turns a typed threshold into a double or a reason for refusing it. The trimmed text must match a
 * grammar before anything is converted; then the separator becomes a point and the C locale
 * converts, whatever the system's region.
 */
#include "threshold.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(Threshold)
};

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

}  // namespace

Parsed<double> ParseThreshold(const QString& text, QChar sep)
{
    // With ',' as the separator either sign is the decimal point: "1,5" gives 1.5, and "1.000"
    // gives 1, not a thousand.
    const QString point = sep == QLatin1Char('.')
                              ? QStringLiteral("\\.")
                              : QStringLiteral("[.") + QRegularExpression::escape(QString(sep)) + QLatin1Char(']');
    // ASCII digits only; the mantissa needs a digit on at least one side of the point.
    const QRegularExpression grammar(QStringLiteral("\\A[+-]?(?:[0-9]+(?:%1[0-9]*)?|%1[0-9]+)(?:[eE][+-]?[0-9]+)?\\z")
                                         .arg(point));

    QString number = TrimBlanks(text);
    if (!grammar.match(number).hasMatch())
        return Parsed<double>::failed(Texts::tr("keine Dezimalzahl"));
    if (sep != QLatin1Char('.'))
        number.replace(sep, QLatin1Char('.'));

    bool ok = false;
    // The grammar sets no limit on size, so a well-formed entry such as 1e999 fails only here.
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok)
        return Parsed<double>::failed(Texts::tr("außerhalb des Zahlenbereichs"));
    return Parsed<double>::of(value);
}

QString InvalidFloatMessage(const QString& text)
{
    return QLatin1Char('"') + text + QStringLiteral("\" is an invalid float");
}

}  // namespace lumetra
