// The run view with a series on the x axis (XY): the choice "&x-Achse:",
// curves through the records in their order for the first run and the runs
// laid over it, the cursors snapping to the record nearest along the curve,
// and fits over x. The window's handlers; the numbers come from xy_points.h.
#include "run_view_window.h"

#include "compare_panel.h"
#include "fit_panel.h"
#include "quantity_panel.h"
#include "run_quantities.h"
#include "run_time_ticker.h"
#include "run_view_style.h"
#include "series_span.h"
#include "time_ticks.h"
#include "view_texts.h"
#include "xy_points.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumetra {

namespace {

const QColor CompareCurveColour(120, 120, 120);

QCPRange Span(const std::vector<double>& values)
{
    return PaddedSpan(values, 0.03, 1.0);
}

// The curve through what the zoom shown needs of the records, in their order.
void FillCurve(QCPCurve* curve, const std::vector<double>& x, const std::vector<double>& y)
{
    const QCPAxis* xAxis = curve->keyAxis();
    const QCPAxis* yAxis = curve->valueAxis();
    CurveWindow window;
    window.xLower = xAxis->range().lower;
    window.xUpper = xAxis->range().upper;
    window.xStep = xAxis->range().size() / std::max(1, xAxis->axisRect()->width());
    window.yLower = yAxis->range().lower;
    window.yUpper = yAxis->range().upper;
    window.yStep = yAxis->range().size() / std::max(1, yAxis->axisRect()->height());
    const std::vector<int> kept = CurveSamples(x, y, window);
    QVector<QCPCurveData> points;
    points.reserve(int(kept.size()));
    for (int i : kept) {
        // A record without a value on either axis leaves a gap in the curve.
        const double xi = x[std::size_t(i)];
        const double yi = y[std::size_t(i)];
        const bool both = std::isfinite(xi) && std::isfinite(yi);
        points.append(QCPCurveData(i, both ? xi : qQNaN(), both ? yi : qQNaN()));
    }
    curve->data()->set(points, true);  // in the records' order already
}

// A curve the mouse never picks: QCustomPlot asks each plottable under a
// wheel step or a click how far it lies, which for a curve means every one
// of its segments. The cursors find their record by NearestOnCurve instead.
class XYCurve : public QCPCurve {
public:
    using QCPCurve::QCPCurve;
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1.0; }

protected:
    // One polyline per stretch between gaps: the plot's hint for its graphs
    // (phFastPolylines) would draw a curve's thousands of segments one call each.
    void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override
    {
        if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0)
            return;
        applyDefaultAntialiasingHint(painter);
        QPen pen = painter->pen();
        if (!painter->modes().testFlag(QCPPainter::pmVectorized) && qFuzzyCompare(pen.widthF(), 1.0)) {
            pen.setWidth(0);  // cosmetic: the same line on screen, drawn far faster
            painter->setPen(pen);
        }
        qsizetype start = 0;
        for (qsizetype i = 0; i <= lines.size(); ++i) {
            if (i < lines.size() && std::isfinite(lines[i].x()) && std::isfinite(lines[i].y()))
                continue;
            if (i - start > 1)
                painter->drawPolyline(lines.constData() + start, int(i - start));
            start = i + 1;
        }
    }
};

QCPCurve* NewCurve(QCustomPlot* plot, QCPAxis* valueAxis)
{
    auto* curve = new XYCurve(plot->xAxis, valueAxis);
    curve->setAntialiased(false);
    return curve;
}

}  // namespace

void RunViewWindow::buildXYControls(QHBoxLayout* row)
{
    auto* label = new QLabel(tr("&x-Achse:"), this);
    xChoice_ = new QComboBox(this);
    xChoice_->setObjectName(QStringLiteral("XAxis"));
    xChoice_->setAccessibleName(tr("x-Achse"));
    xChoice_->setToolTip(tr("Zeit, oder ein Kanal: die anderen als Kurve über ihm (XY)"));
    label->setBuddy(xChoice_);
    row->addWidget(label);
    row->addWidget(xChoice_);
    // Zoomed in, a curve needs more of its records; zoomed out, fewer.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (xSeries_ >= 0)
            resampleXY();
    });
    connect(xChoice_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { setXSeries(index - 1); });
    // The plot's size changed (first shown, resized): the curves sampled for it.
    auto sampledFor = std::make_shared<QSize>();
    connect(plot_, &QCustomPlot::afterLayout, this, [this, sampledFor] {
        const QSize size = plot_->axisRect()->size();
        if (xSeries_ >= 0 && size != *sampledFor)
            resampleXY();
        *sampledFor = size;
    });
}

void RunViewWindow::refreshSeriesChoices()
{
    QStringList names;
    for (int s = 0; s < ViewChannels + static_cast<int>(calculated_.size()); ++s)
        names << seriesName(s);
    quantityPanel_->setSeriesNames(names);
    const int was = xChoice_->currentIndex();
    {
        const QSignalBlocker quiet(xChoice_);
        xChoice_->clear();
        xChoice_->addItem(tr("Zeit"));
        xChoice_->addItems(names);
        xChoice_->setCurrentIndex(std::max(0, was));
    }
    // Each channel by its name, the calculated ones after CH1..CH4, over time or over x.
    fitPanel_->setChannelNames(names);
    comparePanel_->setChannelNames(names.mid(0, ViewChannels));
}

double RunViewWindow::xOfRecord(int i) const
{
    if (xSeries_ >= 0)
        return seriesValues(xSeries_)[static_cast<std::size_t>(i)];
    return keys_[static_cast<std::size_t>(i)];
}

const std::vector<double>& RunViewWindow::calculusX() const
{
    return xSeries_ >= 0 ? seriesValues(xSeries_) : keys_;
}

int RunViewWindow::recordAtPoint(const QPointF& pixel) const
{
    if (xSeries_ < 0 || xyCurves_.empty())
        return recordAtPixel(qRound(pixel.x()));
    // Along the first run's first curve: the record drawn nearest to the pointer.
    const std::vector<double>& x = seriesValues(xSeries_);
    const std::vector<double>& y = seriesValues(xyCurveSeries_.front());
    QCPAxis* valueAxis = xyCurves_.front()->valueAxis();
    std::vector<double> px(x.size()), py(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        px[i] = plot_->xAxis->coordToPixel(x[i]);
        py[i] = valueAxis->coordToPixel(y[i]);
    }
    return NearestOnCurve(px, py, pixel.x(), pixel.y());
}

void RunViewWindow::setXSeries(int series)
{
    if (series == xSeries_)
        return;
    const bool wasTime = xSeries_ < 0;
    xSeries_ = series;
    if (xChoice_->currentIndex() != series + 1) {
        const QSignalBlocker quiet(xChoice_);
        xChoice_->setCurrentIndex(series + 1);
    }
    if (series >= 0 && wasTime) {
        valueTicker_ = QSharedPointer<QCPAxisTicker>::create();
        plot_->xAxis->setTicker(valueTicker_);
    } else if (series < 0) {
        plot_->xAxis->setTicker(ticker_);
    }
    refreshSeriesChoices();
    drawXY();
    if (series < 0) {
        showWholeRun();
        onTimeRangeChanged();
    }
    if (cursor_ >= 0)
        moveCursorTo(cursor_);
    placeFixedLine();
    showCalculus();
    if (fitPanel_->isVisible())
        fitNow();
    plot_->replot();
}

void RunViewWindow::drawXY()
{
    for (QCPCurve* curve : xyCurves_)
        plot_->removePlottable(curve);
    xyCurves_.clear();
    xyCurveSeries_.clear();
    xyData_.clear();
    const bool xy = xSeries_ >= 0;
    // On the time axis the graphs stand as the switches say; in XY the curves take their place.
    for (int c = 0; c < ViewChannels; ++c) {
        const bool on = channelBoxes_[static_cast<std::size_t>(c)]->isChecked();
        plot_->graph(c)->setVisible(!xy && on);
        for (Compared& other : others_)
            other.graphs[static_cast<std::size_t>(c)]->setVisible(!xy && on && other.shown);
    }
    for (Calculated& c : calculated_)
        c.graph->setVisible(!xy);
    for (int c = 0; c < ViewChannels; ++c)
        if (QCPGraph* g = convertedGraphs_[std::size_t(c)])
            g->setVisible(!xy && channelBoxes_[std::size_t(c)]->isChecked());
    if (diffGraph_)
        diffGraph_->setVisible(!xy && diffChannel_ >= 0);
    if (fitGraph_ && xy != (fitGraph_->property("xy").toBool()))
        fitGraph_->setVisible(false);
    if (!xy) {
        plot_->xAxis->setLabel(ChooseTimeTicks(shownFrom(), shownTo(), RunTimeTicker::MaxTicks, sep_).axisTitle);
        return;
    }
    const std::vector<double>& x = seriesValues(xSeries_);
    const int count = ViewChannels + static_cast<int>(calculated_.size());
    for (int s = 0; s < count; ++s) {
        if (s == xSeries_ || (s < ViewChannels && !channelBoxes_[static_cast<std::size_t>(s)]->isChecked()))
            continue;
        QCPCurve* curve = NewCurve(plot_, seriesAxis(s));
        xyData_.emplace_back(x, seriesValues(s));
        curve->setName(TitleWithUnit(seriesName(s), seriesUnit(s)) + tr(" über ") + seriesName(xSeries_));
        const QColor colour = s < ViewChannels ? ChannelColours[s] : calculated_[std::size_t(s - ViewChannels)].graph->pen().color();
        curve->setPen(QPen(colour, 1));
        xyCurves_.push_back(curve);
        xyCurveSeries_.push_back(s);
    }
    // The runs laid over the first: their converter channels over the same x channel.
    if (xSeries_ < ViewChannels) {
        for (std::size_t r = 0; r < others_.size(); ++r) {
            if (!others_[r].shown)
                continue;
            const std::vector<double> ox = QuantitySeries(quantities_, others_[r].run, xSeries_);
            for (int c = 0; c < ViewChannels; ++c) {
                if (c == xSeries_ || !channelBoxes_[static_cast<std::size_t>(c)]->isChecked())
                    continue;
                QCPCurve* curve = NewCurve(plot_, valueAxisOf(c));
                xyData_.emplace_back(ox, QuantitySeries(quantities_, others_[r].run, c));
                curve->setName(tr("Messung %1: ").arg(runName(int(r) + 1)) + ChannelTitle(c));
                curve->setPen(QPen(ChannelColours[c], 1, Qt::DashLine));
                xyCurves_.push_back(curve);
            }
        }
    }
    plot_->xAxis->setLabel(TitleWithUnit(seriesName(xSeries_), seriesUnit(xSeries_)));
    for (const Calculated& c : calculated_)
        c.axis->setRange(Span(c.series.values));
    plot_->xAxis->setRange(Span(x));  // fills the curves for this range
    resampleXY();
}

void RunViewWindow::resampleXY()
{
    for (std::size_t k = 0; k < xyCurves_.size(); ++k)
        FillCurve(xyCurves_[k], xyData_[k].first, xyData_[k].second);
}

void RunViewWindow::fitXY()
{
    const int series = fittedSeries();
    const int first = fixed_ >= 0 && cursor_ >= 0 ? fixed_ : 0;
    const int last = fixed_ >= 0 && cursor_ >= 0 ? cursor_ : run_.count() - 1;
    const XYPoints points = XYPointsBetween(seriesValues(xSeries_), seriesValues(series), first, last);
    fit_ = FitCurve(fitPanel_->model(), points.x, points.y);
    XYSubject subject;
    subject.xName = seriesName(xSeries_);
    subject.xUnit = seriesUnit(xSeries_);
    subject.yName = seriesName(series);
    subject.yUnit = seriesUnit(series);
    subject.first = first;
    subject.last = last;
    fitPanel_->showResult(XYFitResultText(fit_, points, subject, sep_));
    drawFit(points.x);
    if (fitGraph_) {
        fitGraph_->setProperty("xy", true);
        fitGraph_->setValueAxis(seriesAxis(series));
        plot_->replot();
    }
}

}  // namespace lumetra
