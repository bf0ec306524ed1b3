/*
 * Formats channel values and expected record lines, and splits saved text into lines, strictly
 * enough that a wrong line end becomes a failure rather than a odd line.
 */
#include "record_lines.h"

#include <QFile>

std::array<int, 4> Channels(const lumetra::SampleRecord& r)
{
    return {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
}

QString ChannelsText(const std::array<int, 4>& c)
{
    return QStringLiteral("{%1, %2, %3, %4}").arg(c[0]).arg(c[1]).arg(c[2]).arg(c[3]);
}

QString ExpectedRecordLine(int index, const std::array<int, 4>& raw, double factor, QChar sep)
{
    QString line = QString::number(index).rightJustified(4, QLatin1Char(' '));
    // QString::number always writes a point, whatever the locale, so sep can replace it: raw 50
    // with factor 0.02 gives "1.00", or "1,00" with a comma.
    for (int c : raw)
        line += QStringLiteral("; ") + QString::number(c * factor, 'f', 2).replace(QLatin1Char('.'), sep);
    return line;
}

lumetra::Parsed<QStringList> CrLfLines(const QByteArray& bytes)
{
    using Lines = lumetra::Parsed<QStringList>;
    // Empty input fails here too.
    if (!bytes.endsWith("\r\n"))
        return Lines::failed(QStringLiteral("the text does not end with CR LF"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty last piece: "a\r\nb\r\n" splits into "a", "b" and "".
    lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1Char('\r')) || lines[i].contains(QLatin1Char('\n')))
            return Lines::failed(QStringLiteral("line %1 holds a CR or LF of its own").arg(i + 1));
    }
    return Lines::of(std::move(lines));
}

lumetra::Parsed<QStringList> CrLfLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lumetra::Parsed<QStringList>::failed(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return CrLfLines(file.readAll());
}
