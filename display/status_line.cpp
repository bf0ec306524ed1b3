/*
 * Fits a status text by trying it whole first, then splitting it at its last separator and fitting
 * each half alone, paths shortened before the tail is cut.
 */
#include "status_line.h"

#include <algorithm>

namespace lumetra {

namespace {

const QString PartSeparator = QStringLiteral(" \u00B7 ");

QString FitLine(QString line, const QStringList& paths, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    for (const QString& path : paths) {
        if (path.isEmpty() || !line.contains(path))
            continue;
        const int rest = metrics.horizontalAdvance(QString(line).remove(path));
        // With width 300 and 180 pixels of other text, the path gets 120; the floor keeps room
        // positive when the other text alone overfills the line.
        const int room = std::max(width - rest, metrics.horizontalAdvance(QStringLiteral("/\u2026/")));
        line.replace(path, metrics.elidedText(path, Qt::ElideMiddle, room));
        if (metrics.horizontalAdvance(line) <= width)
            return line;
    }
    return metrics.elidedText(line, Qt::ElideRight, width);
}

}  // namespace

QString FitStatusLine(const QString& text, const QStringList& paths, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // "a · b · c" becomes "a · b" above "c"; the newline replaces the separator.
    const qsizetype cut = text.lastIndexOf(PartSeparator);
    if (cut < 0)
        return FitLine(text, paths, metrics, width);
    return FitLine(text.left(cut), paths, metrics, width) + QLatin1Char('\n')
           + FitLine(text.mid(cut + PartSeparator.size()), paths, metrics, width);
}

}  // namespace lumetra
