/*
 * Draws a single text as a legend entry, in the legend's own font and colour, and reports the size
 * it needs.
 */
#include "name_legend_item.h"

namespace lumetra {

NameLegendItem::NameLegendItem(QCPLegend* legend, const QString& text) : QCPAbstractLegendItem(legend), text_(text)
{
    setSelectable(false);
}

void NameLegendItem::draw(QCPPainter* painter)
{
    painter->setFont(mParentLegend->font());
    painter->setPen(QPen(mParentLegend->textColor()));
    painter->drawText(mRect, Qt::AlignLeft | Qt::AlignVCenter, text_);
}

QSize NameLegendItem::minimumOuterSizeHint() const
{
    // Must be the font draw() uses, or the reserved space would not match the text painted.
    const QFontMetrics metrics(mParentLegend->font());
    const QSize text = metrics.size(Qt::TextSingleLine, text_);
    return QSize(text.width() + mMargins.left() + mMargins.right(), text.height() + mMargins.top() + mMargins.bottom());
}

}  // namespace lumetra
