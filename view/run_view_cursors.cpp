// The run view under the mouse and the keys: zoom by dragging, the moving
// and the fixed cursor, the readout and the statistics between the cursors,
// the channels switched on and off.
#include "run_view_window.h"

#include "compare_panel.h"
#include "fit_panel.h"
#include "readout_label.h"
#include "record_table_view.h"
#include "run_quantities.h"
#include "run_values.h"
#include "view_texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

// A press and release closer than this (Manhattan, pixels) is a click, not a drag.
constexpr int ClickSlack = 3;

}  // namespace

void RunViewWindow::onZoomRect(const QRect& rect)
{
    if (rect.width() <= ClickSlack)
        return;
    userMovedRange();
    const double a = plot_->xAxis->pixelToCoord(rect.left());
    const double b = plot_->xAxis->pixelToCoord(rect.right());
    plot_->xAxis->setRange(std::min(a, b), std::max(a, b));
    plot_->replot();
}

void RunViewWindow::onMouseMove(QMouseEvent* event)
{
    if (run_.records.empty())
        return;
    // In XY a curve without a single value has no record to stand on.
    const int record = recordAtPoint(event->position());
    if (record >= 0)
        moveCursorTo(record);
}

void RunViewWindow::onMousePress(QMouseEvent* event)
{
    pressedAt_ = event->position().toPoint();
}

void RunViewWindow::onMouseRelease(QMouseEvent* event)
{
    if (std::exchange(releaseEndsDoubleClick_, false))
        return;
    if (event->button() != Qt::LeftButton || run_.records.empty())
        return;
    if ((event->position().toPoint() - pressedAt_).manhattanLength() > ClickSlack)
        return;  // a drag: the zoom rectangle took it
    fixedBeforeClick_ = fixed_;
    const int record = recordAtPoint(event->position());
    if (record >= 0)
        setFixedCursor(record);
}

void RunViewWindow::onDoubleClick(QMouseEvent*)
{
    // The double-click's first click set a fixed cursor: take it back.
    setFixedCursor(fixedBeforeClick_);
    releaseEndsDoubleClick_ = true;
    showWholeRun();
}

void RunViewWindow::moveCursorTo(int record)
{
    cursor_ = record;
    const double t = xOfRecord(record);
    cursorLine_->point1->setCoords(t, 0.0);
    cursorLine_->point2->setCoords(t, 1.0);
    cursorLine_->setVisible(true);
    if (!table_->isHidden())
        table_->showRecord(record);
    showReadout();
    if (fixed_ >= 0) {
        showStatistics();
        showDifferenceStats();
    }
    showCalculus();
    cursorLayer_->replot();
}

void RunViewWindow::setFixedCursor(int record)
{
    // A fixed cursor holds the range where the user set it.
    if (record >= 0)
        following_ = false;
    fixed_ = record;
    placeFixedLine();
    showReadout();
    showStatistics();
    showDifferenceStats();
    showCalculus();
    cursorLayer_->replot();
}

void RunViewWindow::placeFixedLine()
{
    if (fixed_ >= 0) {
        const double t = xOfRecord(fixed_);
        fixedLine_->point1->setCoords(t, 0.0);
        fixedLine_->point2->setCoords(t, 1.0);
    }
    fixedLine_->setVisible(fixed_ >= 0);
}

void RunViewWindow::clearFixedCursor()
{
    setFixedCursor(-1);
}

void RunViewWindow::showReadout()
{
    const TimeFormat time = shownTimeFormat();
    if (cursor_ < 0) {
        SetReadoutText(readout_, tr("Maus über den Verlauf (oder Pfeiltasten): Werte am Cursor. "
                                    "Klick (Leertaste): fester Cursor. Ziehen oder Mausrad: Zoom. "
                                    "Doppelklick oder Esc: ganze Messung."));
    } else {
        SetReadoutText(readout_, RecordReadout(run_, cursor_, axis_, time, sep_, quantities_.channels));
    }
    const bool two = fixed_ >= 0 && cursor_ >= 0;
    difference_->setVisible(two);
    SetReadoutText(difference_, two ? DifferenceReadout(run_, keys_, fixed_, cursor_, time, sep_, quantities_.channels)
                                        : QString());
    showCompareReadout();
}

void RunViewWindow::showStatistics()
{
    const bool two = fixed_ >= 0 && cursor_ >= 0;
    if (stats_->isHidden() == two) {
        stats_->setVisible(two);
        statsHeading_->setVisible(two);
        panelsChanged();
    }
    if (!two) {
        SetReadoutText(statsHeading_, {});
        stats_->setAccessibleDescription({});
        return;
    }
    const auto stats = StatsBetween(run_, fixed_, cursor_, quantities_.channels);
    // Every channel counts the same records: those with a whole reply.
    const QString heading = StatsHeading(fixed_, cursor_, stats[0].count);
    SetReadoutText(statsHeading_, heading);
    // A row per channel in its quantity, then one per calculated channel.
    const int rows = ViewChannels + static_cast<int>(calculated_.size());
    if (stats_->rowCount() != rows) {
        stats_->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < stats_->columnCount(); ++col)
                if (!stats_->item(r, col))
                    stats_->setItem(r, col, new QTableWidgetItem);
        panelsChanged();
    }
    const QStringList titles = StatsColumnTitles();
    QStringList spoken{heading};
    for (int s = 0; s < rows; ++s) {
        const bool channel = s < ViewChannels;
        const ChannelStats st = channel ? stats[static_cast<std::size_t>(s)]
                                        : SeriesStatsBetween(seriesValues(s), fixed_, cursor_);
        const int decimals = 1 + (channel ? QuantityDecimals(quantities_, run_, s)
                                          : calculated_[static_cast<std::size_t>(s - ViewChannels)].decimals);
        const QStringList cells = StatsRow(st, seriesUnit(s), decimals, sep_);
        if (!stats_->verticalHeaderItem(s) || stats_->verticalHeaderItem(s)->text() != seriesName(s))
            stats_->setVerticalHeaderItem(s, new QTableWidgetItem(seriesName(s)));
        QStringList said;
        for (int col = 0; col < cells.size(); ++col) {
            stats_->item(s, col)->setText(cells[col]);
            said << titles.value(col) + QLatin1Char(' ') + cells[col];
        }
        if (!stats_->isRowHidden(s))
            spoken << seriesName(s) + QStringLiteral(": ") + said.join(QStringLiteral(", "));
    }
    // The table's description reads it whole, for a screen reader.
    stats_->setAccessibleDescription(spoken.join(QStringLiteral(". ")) + QLatin1Char('.'));
}

void RunViewWindow::setChannelShown(int channel, bool shown)
{
    QCPGraph* graph = plot_->graph(channel);
    graph->setVisible(shown && xSeries_ < 0);
    if (shown)
        graph->addToLegend();
    else
        graph->removeFromLegend();
    stats_->setRowHidden(channel, !shown);
    showStatistics();
    for (const Compared& other : others_)
        other.graphs[static_cast<std::size_t>(channel)]->setVisible(shown && other.shown && xSeries_ < 0);
    if (QCPGraph* converted = convertedGraphs_[static_cast<std::size_t>(channel)])
        converted->setVisible(shown && xSeries_ < 0);
    if (xSeries_ >= 0)
        drawXY();
    showCompareReadout();
    plot_->replot();
}

void RunViewWindow::keyPressEvent(QKeyEvent* event)
{
    // Without a mouse: the arrows move the cursor a record (with Shift ten),
    // Home and End to the ends of the run, Space sets the fixed cursor there.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    const int last = run_.count() - 1;
    // The first arrow puts the cursor on the first record on screen.
    const int here = cursor_ >= 0 ? cursor_ : NearestRecord(keys_, shownFrom());
    const int move = cursor_ >= 0 ? step : 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        // One step back at a time: first the fixed cursor, then the zoom.
        if (fixed_ >= 0)
            clearFixedCursor();
        else
            showWholeRun();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (last >= 0)
            moveCursorTo(std::clamp(here + (event->key() == Qt::Key_Left ? -move : move), 0, last));
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (last >= 0)
            moveCursorTo(event->key() == Qt::Key_Home ? 0 : last);
        return;
    case Qt::Key_Space:
        if (cursor_ >= 0)
            setFixedCursor(cursor_);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace lumetra
