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
    for (int c : raw)
        line += QStringLiteral("; ") + QString::number(c * factor, 'f', 2).replace(QLatin1Char('.'), sep);
    return line;
}

QStringList CrLfLines(const QByteArray& bytes, bool* ok)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    const bool endsWell = bytes.endsWith("\r\n");
    if (endsWell)
        lines.removeLast();
    bool stray = false;
    for (const QString& l : lines)
        stray = stray || l.contains(QLatin1Char('\r')) || l.contains(QLatin1Char('\n'));
    if (ok)
        *ok = endsWell && !stray;
    return lines;
}

QStringList CrLfLines(const QString& path, bool* ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    return CrLfLines(file.readAll(), ok);
}
