#include "panels_area.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace lumetra {

namespace {
// The least it shrinks to: a few lines, enough to see that it scrolls.
constexpr int LeastLines = 3;
}  // namespace

PanelsArea::PanelsArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int PanelsArea::contentHeight() const
{
    const QWidget* contents = widget();
    if (!contents)
        return 0;
    const int hfw = contents->hasHeightForWidth() ? contents->heightForWidth(viewport()->width()) : -1;
    return hfw > 0 ? hfw : contents->sizeHint().height();
}

QSize PanelsArea::sizeHint() const
{
    // Not bounded as QScrollArea's own: all of the contents, where there is room.
    const QSize contents = widget() ? widget()->sizeHint() : QSize();
    return {contents.width() + verticalScrollBar()->sizeHint().width(), contentHeight() + 2 * frameWidth()};
}

QSize PanelsArea::minimumSizeHint() const
{
    return {0, std::min(contentHeight(), LeastLines * fontMetrics().height()) + 2 * frameWidth()};
}

bool PanelsArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        followContents();
    return QScrollArea::eventFilter(watched, event);
}

void PanelsArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    followContents();
}

void PanelsArea::followContents()
{
    // The contents keep their height; the bar scrolls what does not fit.
    if (QWidget* contents = widget()) {
        const int height = contentHeight();
        if (contents->minimumHeight() != height)
            contents->setMinimumHeight(height);
    }
    updateGeometry();
}

}  // namespace lumetra
