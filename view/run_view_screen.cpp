// The run view on its screen: it never grows past it, its fonts grow with
// the window (a projector), the plot keeps the larger part and the legend
// lies below the data.
#include "run_view_window.h"

#include "compare_panel.h"
#include "fit_panel.h"
#include "panels_area.h"
#include "record_table_view.h"
#include "run_view_geometry.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QScreen>
#include <QScrollBar>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace lumetra {

using namespace view_geometry;

void RunViewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangePanels();
    scaleFonts();
}

void RunViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrangePanels();
    keepOnScreen();
}

void RunViewWindow::arrangePanels()
{
    const bool open = !stats_->isHidden() || !comparePanel_->isHidden() || !fitPanel_->isHidden()
        || !table_->isHidden();
    if (side_->isHidden() == open)
        side_->setVisible(open);
    // Beside the plot on a screen wider than tall, where the panels' controls
    // (they scroll only up and down) leave the plot at least half the width.
    // The statistics need their columns' titles whole (beside the plot the
    // columns are as wide as their contents, below it they share the width).
    int statsWidth = stats_->verticalHeader()->sizeHint().width() + 2 * stats_->frameWidth();
    for (int c = 0; c < stats_->columnCount(); ++c)
        statsWidth += std::max(stats_->horizontalHeader()->sectionSizeHint(c),
                               static_cast<const QAbstractItemView*>(stats_)->sizeHintForColumn(c));
    const int panelsWidth = std::max(below_->widget()->minimumSizeHint().width(), stats_->isHidden() ? 0 : statsWidth);
    const int least = std::max(panelsWidth + below_->verticalScrollBar()->sizeHint().width(),
                               table_->isHidden() ? 0 : table_->minimumSizeHint().width());
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const bool wide = shown && shown->availableGeometry().width() > shown->availableGeometry().height()
        && least <= static_cast<int>(width() * (1.0 - LeastPlotShare));
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (body_->direction() != direction) {
        body_->setDirection(direction);
        stats_->horizontalHeader()->setSectionResizeMode(wide ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
        stats_->horizontalHeader()->setStretchLastSection(wide);
    }
    if (wide) {
        // As tall as the window, at most two fifths of its width.
        side_->setMaximumHeight(QWIDGETSIZE_MAX);
        side_->setMinimumWidth(least);
        side_->setMaximumWidth(std::max(least, static_cast<int>(width() * MostSideShare)));
    } else {
        // Below the plot: it keeps at least half of the window's height
        // (plotFloor), the panels scroll in what is left.
        side_->setMinimumWidth(0);
        side_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    arrangeLegend();
}

void RunViewWindow::scaleFonts()
{
    const double scale =
        std::clamp(std::min(width() / BaseWidth, height() / BaseHeight), 1.0, MaxFontScale);
    QFont font = QApplication::font(this);
    font.setPointSizeF(font.pointSizeF() * scale);
    setFont(font);
    QFont axisFont = font;
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis, plot_->yAxis2, diffAxis_}) {
        if (!axis)
            continue;
        axis->setTickLabelFont(axisFont);
        axis->setLabelFont(axisFont);
    }
    plot_->legend->setFont(axisFont);
    // Room around the axis rect for half of the labels at its ends, which
    // QCustomPlot leaves out rather than draw them cut by the border.
    const QFontMetrics metrics(axisFont);
    const int above = std::max(LeastAxisRectMargin, metrics.height() / 2 + 2);
    const int right = std::max(LeastAxisRectMargin, metrics.horizontalAdvance(QStringLiteral("00000,00")) / 2);
    plot_->axisRect()->setMinimumMargins(QMargins(LeastAxisRectMargin, above, right, LeastAxisRectMargin));
    showLevels();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QSize RunViewWindow::availableRoom() const
{
    // The room the window's frame may take on its screen, less the frame.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame = frameGeometry().size() - geometry().size();
    return shown->availableGeometry().size() - frame;
}

void RunViewWindow::panelsChanged()
{
    arrangePanels();
    below_->updateGeometry();
    if (!isVisible())
        return;
    // Laid out again now, so that what the panels lack is what the window lacks.
    layout()->activate();
    const int wanted = below_->contentHeight() - below_->viewport()->height();
    if (wanted <= 0)
        return;
    // Taller, up to the screen, until the panels have their room within
    // their share of the window; never wider, never past the screen.
    const int content = below_->contentHeight() + (below_->height() - below_->viewport()->height());
    const int height = std::max(this->height() + wanted, static_cast<int>(std::ceil(content / MostBelowPlotShare)));
    const QSize frame = frameGeometry().size() - geometry().size();
    const int most = screen()->availableGeometry().height() - frame.height();
    if (std::min(height, most) > this->height())
        resize(width(), std::min(height, most));
    keepOnScreen();
}

void RunViewWindow::keepOnScreen()
{
    const QRect room = screen()->availableGeometry();
    QRect frame = frameGeometry();
    if (frame.width() > room.width() || frame.height() > room.height()) {
        resize(size().boundedTo(availableRoom()));
        frame = frameGeometry();
    }
    const QPoint inside(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)),
                        std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
    if (inside != frame.topLeft())
        move(inside);
}

int RunViewWindow::plotFloor() const
{
    const bool below = body_->direction() == QBoxLayout::TopToBottom && !side_->isHidden();
    return below ? static_cast<int>(std::ceil(height() * LeastPlotShare)) : 0;
}

void RunViewWindow::arrangeLegend()
{
    // As many entries to a row as the widest of them lets fit across the plot.
    QCPLegend* legend = plot_->legend;
    std::vector<int> widths;  // of the entries, in the legend's order
    for (int i = 0; i < legend->itemCount(); ++i)
        if (QCPAbstractLegendItem* item = legend->item(i))  // a cell may stand empty
            widths.push_back(item->minimumOuterSizeHint().width());
    const QMargins margins = legend->margins();
    const int across = plot_->width() - margins.left() - margins.right();
    // The most columns whose widest entries, side by side, fit across the plot.
    const int entries = static_cast<int>(widths.size());
    int columns = std::max(1, entries);
    for (; columns > 1; --columns) {
        std::vector<int> column(static_cast<std::size_t>(columns), 0);
        for (int i = 0; i < entries; ++i)
            column[std::size_t(i % columns)] = std::max(column[std::size_t(i % columns)], widths[std::size_t(i)]);
        int total = (columns - 1) * LegendEntrySpacing;
        for (int w : column)
            total += w;
        if (total <= across)
            break;
    }
    legend->setWrap(columns);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    // However many rows the legend takes, the data keep their height; with
    // the panels below it, the plot keeps half of the window.
    const int least = std::max(LeastDataHeight + AxisRoom + legend->minimumOuterSizeHint().height(), plotFloor());
    if (plot_->minimumHeight() != least)
        plot_->setMinimumHeight(least);
}

}  // namespace lumetra
