// The run view while its run is still being taken, or over the live
// readings: it takes what came since the last display tick, adds it to its
// traces (only the new points), and while it follows shows the run up to
// its newest record. Zooming or fixing a cursor stops following; the whole
// run ("&Ganze Messung", Esc, a double-click) takes it up again.
#include "run_view_window.h"

#include "compare_panel.h"
#include "record_table_model.h"
#include "run_growth.h"
#include "run_quantities.h"
#include "run_values.h"
#include "run_view_style.h"

#include <QComboBox>

#include <qcustomplot.h>

#include <cmath>
#include <limits>

namespace lumetra {

void RunViewWindow::followRun()
{
    follows_ = Follows::Run;
    following_ = true;
    connect(plot_, &QCustomPlot::mouseWheel, this, &RunViewWindow::userMovedRange);
}

void RunViewWindow::followLiveReadings(double spanSeconds, int keep)
{
    follows_ = Follows::LiveReadings;
    following_ = true;
    followSpan_ = spanSeconds;
    liveKeep_ = keep;
    // The readings come when the display tick took them: on the times they came.
    axisChoice_->setCurrentIndex(1);
    axisChoice_->setEnabled(false);
    axisChoice_->setToolTip(tr("Die Live-Ansicht zeigt, wann jeder Wert kam."));
    setWindowTitle(viewTitle());
    connect(plot_, &QCustomPlot::mouseWheel, this, &RunViewWindow::userMovedRange);
    showWholeRun();
}

void RunViewWindow::takeGrownRun(const Run& run)
{
    if (follows_ != Follows::Run)
        return;
    showGrowth(GrowViewedRun(run_, run));
}

void RunViewWindow::takeLiveReading(const SampleRecord& record, std::int64_t elapsedUs, double calFactor, Unit unit)
{
    if (follows_ != Follows::LiveReadings)
        return;
    showGrowth(AddLiveReading(run_, record, elapsedUs, calFactor, unit, liveKeep_));
}

void RunViewWindow::userMovedRange()
{
    following_ = false;
}

void RunViewWindow::showGrowth(const RunGrowth& growth)
{
    if (!growth.grew())
        return;
    const int lastBefore = static_cast<int>(keys_.size()) - 1;
    if (growth.settingsChanged)
        showValueAxes();
    keys_ = AxisSeconds(run_, axis_);
    const int n = run_.count();
    const int from = std::min(growth.from, n);
    const double gap = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> keyTail(keys_.begin() + from, keys_.end());
    for (int c = 0; c < ViewChannels; ++c) {
        std::vector<double> values;
        values.reserve(std::size_t(n - from));
        for (int i = from; i < n; ++i)
            values.push_back(run_.whole[std::size_t(i)] ? ChannelValue(run_, i, c) : gap);
        mainLevels_[std::size_t(c)].update(from, keyTail, std::move(values));
    }
    // The channels in their quantities and the calculated ones cover the records since.
    if (!quantities_.isEmpty()) {
        for (int c = 0; c < ViewChannels; ++c)
            channelSeries_[std::size_t(c)] = QuantitySeries(quantities_, run_, c);
        fillCalculated();
        if (xSeries_ >= 0)
            drawXY();
    }
    tableModel_->followRun();
    setWindowTitle(viewTitle());
    if (follows_ == Follows::Run) {
        if (KeptSendTimes(run_) && !axisChoice_->isEnabled()) {
            axisChoice_->setEnabled(true);
            axisChoice_->setToolTip(tr("Geplante Zeit oder Zeitpunkt, zu dem der Befehl gesendet wurde"));
        }
    }
    if (growth.settingsChanged)
        for (int i = 1; i < runCount(); ++i)
            fillOverlay(i);
    if (diffChannel_ >= 0)
        updateDifference();

    // Records that were let go (the live readings) take the cursors with them.
    if (cursor_ >= n || fixed_ >= n || (follows_ == Follows::LiveReadings && growth.from == 0)) {
        cursor_ = -1;
        cursorLine_->setVisible(false);
        if (fixed_ >= 0)
            clearFixedCursor();
    }
    if (following_) {
        const auto [first, last] = FollowedRange(keys_, followSpan_);
        plot_->xAxis->setRange(first, last);
        // A cursor on the newest record stays on the newest.
        if (cursor_ >= 0 && cursor_ == lastBefore)
            cursor_ = n - 1;
    }
    onTimeRangeChanged();
    if (cursor_ >= 0)
        moveCursorTo(cursor_);
    placeFixedLine();
    showReadout();
    showStatistics();
    plot_->replot();
}

void RunViewWindow::showValueAxes()
{
    plot_->yAxis->setLabel(ValueAxisTitle(run_.unit));
    plot_->yAxis->setRange(0.0, FullScale(run_, 0) * 1.02);
    const bool ownAxis = run_.unit != Unit::Volt;
    plot_->yAxis2->setVisible(ownAxis);
    if (ownAxis) {
        plot_->yAxis2->setLabel(ValueAxisTitle(Unit::Volt));
        plot_->yAxis2->setRange(0.0, FullScale(run_, 2) * 1.02);
    }
    for (int c = 0; c < ViewChannels && c < plot_->graphCount(); ++c) {
        QCPGraph* graph = plot_->graph(c);
        graph->setValueAxis(c >= 2 && ownAxis ? plot_->yAxis2 : plot_->yAxis);
        graph->setName(ChannelTitle(c) + QStringLiteral(" [") + UnitSymbol(ChannelUnit(run_.unit, c))
                       + QLatin1Char(']'));
    }
}

}  // namespace lumetra
