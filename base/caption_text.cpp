/*
 * Supplies a menu caption and strips accelerator marks from captions for use in messages.
 */
#include "caption_text.h"

#include <QCoreApplication>

namespace lumetra {

QString RecentRunsCaption()
{
    return QCoreApplication::translate("Captions", "&Letzte Messungen");
}

QString CaptionInText(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            text += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            text += QLatin1Char('&');
            // Skips the pair's second "&": "A&&B" gives "A&B". A lone "&" at the end is dropped.
            ++i;
        }
    }
    return text;
}

}  // namespace lumetra
