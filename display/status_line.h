#pragma once
// Fitting the status line's text into its label: one line when it fits,
// else two, broken before its last part (" · "), and a file's path cut in
// its middle ("/home/…/versuch.txt") before anything else is cut.

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace lumetra {

// `text` as it fits `width` pixels in `metrics`, with "\n" between two lines;
// `paths` are the file paths it may hold, which give way first.
QString FitStatusLine(const QString& text, const QStringList& paths, const QFontMetrics& metrics, int width);

}  // namespace lumetra
