#include "run_view_window.h"

#include "compare_panel.h"
#include "fit_panel.h"
#include "overlay_csv.h"
#include "panels_area.h"
#include "run_time_ticker.h"
#include "run_view_style.h"
#include "run_values.h"
#include "view_texts.h"
#include "whole_file.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lumetra {

namespace {

const QColor CursorColour(96, 96, 96);
const QColor FixedCursorColour(160, 0, 160);
const QColor TriggerLineColour(200, 120, 0);
const QString CursorLayerName = QStringLiteral("cursor");

// A press and release closer than this (Manhattan, pixels) is a click, not a drag.
constexpr int ClickSlack = 3;
// The window's size at which fonts are as the system sets them; larger
// windows (a projector) scale them up, up to three times.
constexpr double BaseWidth = 900.0;
constexpr double BaseHeight = 600.0;
constexpr double MaxFontScale = 3.0;
// The least the window may be made: the buttons, a plot and a line of text.
constexpr int MinimumWidth = 560;
constexpr int MinimumHeight = 420;
// The data keep at least this height when the panels below want room,
// with room for the time axis and the legend below them.
constexpr int LeastDataHeight = 150;
constexpr int AxisRoom = 50;
// At most this share of the window's height goes to what lies below the plot.
constexpr double MostBelowPlotShare = 0.5;

// QCustomPlot's own least margin around the axis rect, pixels.
constexpr int LeastAxisRectMargin = 15;
// Room around the legend's entries, pixels.
constexpr int LegendEntrySpacing = 12;

QString ValueAxisTitle(Unit unit)
{
    return unit == Unit::Volt ? RunViewWindow::tr("Spannung [V]") : RunViewWindow::tr("Temperatur [°C]");
}

// A label whose text changes: it wraps rather than widen the window, and a
// screen reader finds its text as the description (the name says what it is).
QLabel* ReadoutLabel(QWidget* parent, const QString& objectName, const QString& accessibleName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAccessibleName(accessibleName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void SetReadoutText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleDescription(text);
}

}  // namespace

QStringList CsvFileTypes(QChar regionalSeparator)
{
    const QString regional = regionalSeparator == QLatin1Char(',') ? RunViewWindow::tr("Dezimalkomma")
                                                                   : RunViewWindow::tr("Dezimalpunkt");
    return {RunViewWindow::tr("CSV mit Semikolon und %1 (*.csv)").arg(regional),
            RunViewWindow::tr("CSV mit Komma und Dezimalpunkt (*.csv)")};
}

QStringList CompareCsvFileTypes(QChar regionalSeparator)
{
    QStringList types;
    for (const QString& single : CsvFileTypes(regionalSeparator))
        types << RunViewWindow::tr("Alle Messungen, %1").arg(single);
    return types + CsvFileTypes(regionalSeparator);
}

QStringList PictureFileTypes()
{
    return {RunViewWindow::tr("PNG-Bild (*.png)"), RunViewWindow::tr("SVG-Grafik (*.svg)")};
}

RunViewWindow::RunViewWindow(ViewedRun run, QChar decimalSeparator, ViewSeams seams, QWidget* parent)
    : QWidget(parent, Qt::Window),
      run_(std::move(run)),
      keys_(AxisSeconds(run_, TimeAxis::Planned)),
      sep_(decimalSeparator),
      seams_(std::move(seams))
{
    setObjectName(QStringLiteral("RunView"));
    setWindowTitle(TakenText(run_));
    setAttribute(Qt::WA_DeleteOnClose);
    buildPlot();
    buildControls();
    fillGraphs();
    showWholeRun();
    onTimeRangeChanged();  // the axis title, also where the whole run is QCustomPlot's first range
    showReadout();
    showStatistics();
    // The size fonts are made for, where the screen has room for it.
    const QSize room = availableRoom();
    setMinimumSize(QSize(MinimumWidth, MinimumHeight).boundedTo(room));
    resize(QSize(static_cast<int>(BaseWidth), static_cast<int>(BaseHeight)).boundedTo(room));
}

RunViewWindow::~RunViewWindow() = default;

void RunViewWindow::buildPlot()
{
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("RunPlot"));
    plot_->setAccessibleName(tr("Verlauf der Messung"));
    plot_->setMouseTracking(true);
    // Solid traces as one polyline each: faster with many runs laid over each other.
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->setFocusPolicy(Qt::StrongFocus);
    plot_->setMinimumHeight(LeastDataHeight + AxisRoom);

    ticker_ = QSharedPointer<RunTimeTicker>::create(sep_);
    plot_->xAxis->setTicker(ticker_);
    plot_->yAxis->setLabel(ValueAxisTitle(run_.unit));
    plot_->yAxis->setRange(0.0, FullScale(run_, 0) * 1.02);
    // On a temperature scale channels 3 and 4 stay in volts: they get their own axis.
    if (run_.unit != Unit::Volt) {
        plot_->yAxis2->setVisible(true);
        plot_->yAxis2->setLabel(ValueAxisTitle(Unit::Volt));
        plot_->yAxis2->setRange(0.0, FullScale(run_, 2) * 1.02);
    }

    // Drag across the plot to zoom in time; the wheel zooms around the mouse.
    plot_->setInteractions(QCP::iRangeZoom);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    plot_->axisRect()->setRangeZoomAxes({plot_->xAxis}, {});
    plot_->setSelectionRectMode(QCP::srmCustom);

    // The cursors live on a buffered layer of their own: moving one repaints
    // that layer, never the 4 x 32000 points below it.
    plot_->addLayer(CursorLayerName, plot_->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    cursorLayer_ = plot_->layer(CursorLayerName);
    cursorLayer_->setMode(QCPLayer::lmBuffered);
    auto makeLine = [this](const QColor& colour, Qt::PenStyle style) {
        auto* line = new QCPItemStraightLine(plot_);
        line->setLayer(cursorLayer_);
        line->setPen(QPen(colour, 1, style));
        line->setSelectable(false);
        line->setVisible(false);
        return line;
    };
    cursorLine_ = makeLine(CursorColour, Qt::SolidLine);
    fixedLine_ = makeLine(FixedCursorColour, Qt::DashLine);
    if (run_.triggerRecord > 0) {
        // The trigger record at t = 0.
        auto* trigger = new QCPItemStraightLine(plot_);
        trigger->setObjectName(QStringLiteral("TriggerLine"));
        trigger->setPen(QPen(TriggerLineColour, 1, Qt::DotLine));
        trigger->setSelectable(false);
        trigger->point1->setCoords(0.0, 0.0);
        trigger->point2->setCoords(0.0, 1.0);
    }

    // The legend below the axis rect, in rows as wide as the plot: it never
    // covers a trace, however many runs it names.
    plot_->legend->setVisible(true);
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->plotLayout()->addElement(1, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setColumnSpacing(LegendEntrySpacing);
    plot_->legend->setMargins(QMargins(4, 2, 4, 2));
    plot_->legend->setBorderPen(Qt::NoPen);
    connect(plot_, &QCustomPlot::beforeReplot, this, &RunViewWindow::arrangeLegend);

    connect(plot_, &QCustomPlot::mouseMove, this, &RunViewWindow::onMouseMove);
    connect(plot_, &QCustomPlot::mousePress, this, &RunViewWindow::onMousePress);
    connect(plot_, &QCustomPlot::mouseRelease, this, &RunViewWindow::onMouseRelease);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, &RunViewWindow::onDoubleClick);
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { onZoomRect(rect); });
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &RunViewWindow::onTimeRangeChanged);
}

void RunViewWindow::buildControls()
{
    auto* channels = new QHBoxLayout;
    for (int c = 0; c < ViewChannels; ++c) {
        auto* box = new QCheckBox(tr("CH&%1").arg(c + 1), this);
        box->setObjectName(QStringLiteral("ShowCH%1").arg(c + 1));
        box->setChecked(true);
        box->setAccessibleDescription(tr("Kanal %1 zeigen").arg(c + 1));
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, ChannelColours[c]);
        box->setPalette(palette);
        connect(box, &QCheckBox::toggled, this, [this, c](bool on) { setChannelShown(c, on); });
        channels->addWidget(box);
        channelBoxes_[static_cast<std::size_t>(c)] = box;
    }
    channels->addStretch();
    auto* axisLabel = new QLabel(tr("&Zeitachse:"), this);
    axisChoice_ = new QComboBox(this);
    axisChoice_->setObjectName(QStringLiteral("TimeAxis"));
    axisChoice_->addItems({tr("geplant"), tr("gemessen")});
    axisChoice_->setAccessibleName(tr("Zeitachse"));
    axisLabel->setBuddy(axisChoice_);
    if (!KeptSendTimes(run_)) {
        // A single shot, a data file or an older journal kept no send times.
        axisChoice_->setEnabled(false);
        axisChoice_->setToolTip(tr("Diese Messung kennt nur die geplanten Zeiten."));
    } else {
        axisChoice_->setToolTip(tr("Geplante Zeit oder Zeitpunkt, zu dem der Befehl gesendet wurde"));
    }
    connect(axisChoice_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { applyTimeAxis(index == 1 ? TimeAxis::Measured : TimeAxis::Planned); });
    channels->addWidget(axisLabel);
    channels->addWidget(axisChoice_);
    wholeButton_ = new QPushButton(tr("&Ganze Messung"), this);
    wholeButton_->setObjectName(QStringLiteral("WholeRun"));
    exportButton_ = new QPushButton(tr("&Exportieren…"), this);
    exportButton_->setObjectName(QStringLiteral("Export"));
    pictureButton_ = new QPushButton(tr("&Bild speichern…"), this);
    pictureButton_->setObjectName(QStringLiteral("SavePicture"));
    fitButton_ = new QPushButton(tr("&Anpassen…"), this);
    fitButton_->setObjectName(QStringLiteral("Fit"));
    fitButton_->setToolTip(tr("Eine Kurve zwischen den Cursorn anpassen"));
    compareButton_ = new QPushButton(tr("&Vergleichen…"), this);
    compareButton_->setObjectName(QStringLiteral("Compare"));
    compareButton_->setToolTip(tr("Gespeicherte Messungen oder Messdaten-Dateien darüberlegen"));
    compareMenu_ = new QMenu(compareButton_);
    compareMenu_->setObjectName(QStringLiteral("CompareMenu"));
    compareButton_->setMenu(compareMenu_);
    connect(compareMenu_, &QMenu::aboutToShow, this, &RunViewWindow::fillCompareMenu);
    // The buttons in a row of their own: with the switches and the time
    // axis's choice beside them the row would be wider than the least window.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {wholeButton_, fitButton_, compareButton_, exportButton_, pictureButton_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(fitButton_, &QPushButton::clicked, this, &RunViewWindow::openFit);
    connect(wholeButton_, &QPushButton::clicked, this, &RunViewWindow::showWholeRun);
    connect(exportButton_, &QPushButton::clicked, this, &RunViewWindow::exportCsv);
    connect(pictureButton_, &QPushButton::clicked, this, &RunViewWindow::savePicture);

    // What lies below the plot scrolls when the window has no room for it,
    // so the window never needs to be taller than the screen.
    below_ = new PanelsArea(this);
    below_->setObjectName(QStringLiteral("BelowPlot"));
    auto* panels = new QWidget(below_);

    readout_ = ReadoutLabel(panels, QStringLiteral("Readout"), tr("Werte am Cursor"));
    difference_ = ReadoutLabel(panels, QStringLiteral("Difference"), tr("Unterschied zum festen Cursor"));
    statsHeading_ = ReadoutLabel(panels, QStringLiteral("StatisticsRange"), tr("Bereich der Statistik"));

    stats_ = new QTableWidget(ViewChannels, 4, panels);
    stats_->setObjectName(QStringLiteral("Statistics"));
    stats_->setAccessibleName(tr("Statistik zwischen den Cursorn"));
    stats_->setHorizontalHeaderLabels(StatsColumnTitles());
    QStringList rows;
    for (int c = 0; c < ViewChannels; ++c)
        rows << ChannelTitle(c);
    stats_->setVerticalHeaderLabels(rows);
    stats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stats_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stats_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    stats_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    stats_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stats_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int r = 0; r < ViewChannels; ++r)
        for (int c = 0; c < 4; ++c)
            stats_->setItem(r, c, new QTableWidgetItem);

    fitPanel_ = new FitPanel(panels);
    fitPanel_->setVisible(false);
    connect(fitPanel_, &FitPanel::fitAsked, this, &RunViewWindow::fitNow);
    comparePanel_ = new ComparePanel(panels);
    comparePanel_->setVisible(false);
    connect(comparePanel_, &ComparePanel::shownChanged, this, [this](int row, bool shown) {
        Compared& other = others_[static_cast<std::size_t>(row)];
        other.shown = shown;
        for (int c = 0; c < ViewChannels; ++c)
            other.graphs[static_cast<std::size_t>(c)]->setVisible(shown && channelBoxes_[std::size_t(c)]->isChecked());
        showCompareReadout();
        plot_->replot();
    });
    connect(comparePanel_, &ComparePanel::offsetChanged, this,
            [this](int row, int records) { setRunOffset(row + 1, records); });
    connect(comparePanel_, &ComparePanel::removeAsked, this, [this](int row) { removeRun(row + 1); });
    connect(comparePanel_, &ComparePanel::differenceChanged, this, [this] {
        showDifference(comparePanel_->differenceChannel(), comparePanel_->differenceB(),
                       comparePanel_->differenceA());
    });

    auto* panelsLayout = new QVBoxLayout(panels);
    panelsLayout->setContentsMargins(0, 0, 0, 0);
    panelsLayout->addWidget(readout_);
    panelsLayout->addWidget(difference_);
    panelsLayout->addWidget(statsHeading_);
    panelsLayout->addWidget(stats_);
    panelsLayout->addWidget(comparePanel_);
    panelsLayout->addWidget(fitPanel_);
    panelsLayout->addStretch();
    below_->setWidget(panels);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(channels);
    layout->addLayout(buttons);
    layout->addWidget(plot_, 1);
    layout->addWidget(below_);
}

void RunViewWindow::fillGraphs()
{
    const int n = run_.count();
    const double gap = std::numeric_limits<double>::quiet_NaN();
    for (int c = 0; c < ViewChannels; ++c) {
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            values[std::size_t(i)] = run_.whole[static_cast<std::size_t>(i)] ? ChannelValue(run_, i, c) : gap;
        if (c >= plot_->graphCount()) {
            QCPAxis* valueAxis = (c >= 2 && run_.unit != Unit::Volt) ? plot_->yAxis2 : plot_->yAxis;
            QCPGraph* graph = plot_->addGraph(plot_->xAxis, valueAxis);
            graph->setName(ChannelTitle(c) + QStringLiteral(" [") + UnitSymbol(ChannelUnit(run_.unit, c))
                           + QLatin1Char(']'));
            // Thin and not antialiased: 4 x 32000 points then draw in milliseconds;
            // smoothed or wider lines take half a second to seconds (bench_view).
            graph->setPen(QPen(ChannelColours[c], 1));
            graph->setAntialiased(false);
        }
        mainLevels_[static_cast<std::size_t>(c)].setData(plot_->graph(c), keys_, std::move(values));
    }
    showLevels();
}

void RunViewWindow::showLevels()
{
    // What each trace needs at the zoom shown: eight runs of 32000 records
    // draw as fast as one (bench_view_analysis).
    const double from = plot_->xAxis->range().lower;
    const double to = plot_->xAxis->range().upper;
    const int pixels = std::max(plot_->axisRect()->width(), plot_->width());
    for (TraceLevels& levels : mainLevels_)
        levels.show(from, to, pixels);
    // The runs laid over the first one with a bucket to every two columns:
    // their lines are as high, at half the points (the first run keeps all).
    for (Compared& other : others_)
        for (TraceLevels& levels : other.levels)
            levels.show(from, to, pixels / 2);
    diffLevels_.show(from, to, pixels);
}

void RunViewWindow::applyTimeAxis(TimeAxis axis)
{
    if (axis == axis_)
        return;
    axis_ = axis;
    keys_ = AxisSeconds(run_, axis_);
    fillGraphs();
    for (int i = 1; i < runCount(); ++i) {
        Compared& other = others_[static_cast<std::size_t>(i - 1)];
        other.keys = AlignedSeconds(other.run, axis_, other.offset);
        fillOverlay(i);
    }
    afterRunsMoved();
    // The range on screen stays; only where the records lie in it moves.
    onTimeRangeChanged();
    if (cursor_ >= 0)
        moveCursorTo(cursor_);
    placeFixedLine();
    showReadout();
    showStatistics();
    plot_->replot();
}

double RunViewWindow::runEndSeconds() const
{
    return std::max(keys_.empty() ? 0.0 : keys_.back(), 1e-3);
}

double RunViewWindow::wholeFrom() const
{
    // From REC, or earlier: records before a trigger, a run shifted before it.
    double from = keys_.empty() ? 0.0 : std::min(0.0, keys_.front());
    for (const Compared& other : others_)
        if (!other.keys.empty())
            from = std::min(from, other.keys.front());
    return from;
}

double RunViewWindow::wholeTo() const
{
    double to = runEndSeconds();
    for (const Compared& other : others_)
        if (!other.keys.empty())
            to = std::max(to, other.keys.back());
    return to;
}

double RunViewWindow::shownFrom() const
{
    return plot_->xAxis->range().lower;
}

double RunViewWindow::shownTo() const
{
    return plot_->xAxis->range().upper;
}

int RunViewWindow::pixelOfRecord(int i) const
{
    return static_cast<int>(std::lround(plot_->xAxis->coordToPixel(keys_[static_cast<std::size_t>(i)])));
}

int RunViewWindow::recordAtPixel(int x) const
{
    return NearestRecord(keys_, plot_->xAxis->pixelToCoord(x));
}

void RunViewWindow::showWholeRun()
{
    // From REC (time 0) to the last record of every run.
    plot_->xAxis->setRange(wholeFrom(), wholeTo());
    plot_->replot();
}

void RunViewWindow::onTimeRangeChanged()
{
    if (clampingRange_)
        return;
    // Never past the runs, never closer than two records apart.
    const double start = wholeFrom();
    const double end = wholeTo();
    const double least = std::min(end - start, 2.0 * static_cast<double>(run_.plannedIntervalUs) * 1e-6);
    QCPRange r = plot_->xAxis->range();
    double span = std::clamp(r.size(), least, end - start);
    double lower = std::clamp(r.lower, start, end - span);
    clampingRange_ = true;
    plot_->xAxis->setRange(lower, lower + span);
    clampingRange_ = false;
    plot_->xAxis->setLabel(ChooseTimeTicks(lower, lower + span, RunTimeTicker::MaxTicks, sep_).axisTitle);
    showLevels();
    // Times read in the axis's unit, which follows the zoom.
    if (cursor_ >= 0)
        showReadout();
    if (fixed_ >= 0)
        showStatistics();
    showDifferenceStats();
}

TimeFormat RunViewWindow::shownTimeFormat() const
{
    return TimeFormatFor(run_, axis_, ScaleForSpan(shownTo() - shownFrom()));
}


void RunViewWindow::onZoomRect(const QRect& rect)
{
    if (rect.width() <= ClickSlack)
        return;
    const double a = plot_->xAxis->pixelToCoord(rect.left());
    const double b = plot_->xAxis->pixelToCoord(rect.right());
    plot_->xAxis->setRange(std::min(a, b), std::max(a, b));
    plot_->replot();
}

void RunViewWindow::onMouseMove(QMouseEvent* event)
{
    if (run_.records.empty())
        return;
    moveCursorTo(recordAtPixel(qRound(event->position().x())));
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
    setFixedCursor(recordAtPixel(qRound(event->position().x())));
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
    const double t = keys_[static_cast<std::size_t>(record)];
    cursorLine_->point1->setCoords(t, 0.0);
    cursorLine_->point2->setCoords(t, 1.0);
    cursorLine_->setVisible(true);
    showReadout();
    if (fixed_ >= 0) {
        showStatistics();
        showDifferenceStats();
    }
    cursorLayer_->replot();
}

void RunViewWindow::setFixedCursor(int record)
{
    fixed_ = record;
    placeFixedLine();
    showReadout();
    showStatistics();
    showDifferenceStats();
    cursorLayer_->replot();
}

void RunViewWindow::placeFixedLine()
{
    if (fixed_ >= 0) {
        const double t = keys_[static_cast<std::size_t>(fixed_)];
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
        SetReadoutText(readout_, RecordReadout(run_, cursor_, axis_, time, sep_));
    }
    const bool two = fixed_ >= 0 && cursor_ >= 0;
    difference_->setVisible(two);
    SetReadoutText(difference_, two ? DifferenceReadout(run_, keys_, fixed_, cursor_, time, sep_) : QString());
    showCompareReadout();
}

void RunViewWindow::showStatistics()
{
    const bool two = fixed_ >= 0 && cursor_ >= 0;
    if (stats_->isVisibleTo(this) != two) {
        stats_->setVisible(two);
        statsHeading_->setVisible(two);
        panelsChanged();
    }
    if (!two) {
        SetReadoutText(statsHeading_, {});
        stats_->setAccessibleDescription({});
        return;
    }
    const auto stats = StatsBetween(run_, fixed_, cursor_);
    // Every channel counts the same records: those with a whole reply.
    const QString heading = StatsHeading(fixed_, cursor_, stats[0].count);
    SetReadoutText(statsHeading_, heading);
    const QStringList titles = StatsColumnTitles();
    QStringList spoken{heading};
    for (int c = 0; c < ViewChannels; ++c) {
        const QStringList cells = StatsRow(stats[static_cast<std::size_t>(c)], ChannelUnit(run_.unit, c), sep_);
        QStringList said;
        for (int col = 0; col < cells.size(); ++col) {
            stats_->item(c, col)->setText(cells[col]);
            said << titles.value(col) + QLatin1Char(' ') + cells[col];
        }
        if (!stats_->isRowHidden(c))
            spoken << ChannelTitle(c) + QStringLiteral(": ") + said.join(QStringLiteral(", "));
    }
    // The table's description reads it whole, for a screen reader.
    stats_->setAccessibleDescription(spoken.join(QStringLiteral(". ")) + QLatin1Char('.'));
}

void RunViewWindow::setChannelShown(int channel, bool shown)
{
    QCPGraph* graph = plot_->graph(channel);
    graph->setVisible(shown);
    if (shown)
        graph->addToLegend();
    else
        graph->removeFromLegend();
    stats_->setRowHidden(channel, !shown);
    showStatistics();
    for (const Compared& other : others_)
        other.graphs[static_cast<std::size_t>(channel)]->setVisible(shown && other.shown);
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

void RunViewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The plot keeps the larger part of the window; what is below it scrolls.
    below_->setMaximumHeight(std::max(below_->minimumSizeHint().height(),
                                      static_cast<int>(height() * MostBelowPlotShare)));
    scaleFonts();
}

void RunViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    keepOnScreen();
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
    // However many rows the legend takes, the data keep their height.
    const int least = LeastDataHeight + AxisRoom + legend->minimumOuterSizeHint().height();
    if (plot_->minimumHeight() != least)
        plot_->setMinimumHeight(least);
}

SaveChoice RunViewWindow::askSaveFile(const QString& title, const QStringList& filters)
{
    if (seams_.askSaveFile)
        return seams_.askSaveFile(this, title, filters);
    QFileDialog dialog(this, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    auto suffixFor = [](const QString& filter) { return filter.section(QStringLiteral("*."), 1).chopped(1); };
    dialog.setDefaultSuffix(suffixFor(filters.value(0)));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, suffixFor](const QString& f) { dialog.setDefaultSuffix(suffixFor(f)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), std::max(0, int(filters.indexOf(dialog.selectedNameFilter())))};
}

void RunViewWindow::showError(const QString& text)
{
    if (seams_.showError)
        seams_.showError(this, text);
    else
        QMessageBox::critical(this, windowTitle(), text);
}

void RunViewWindow::exportCsv()
{
    // While runs are compared, all of them side by side come first.
    const bool all = !others_.empty();
    const SaveChoice choice =
        askSaveFile(tr("Exportieren"), all ? CompareCsvFileTypes(sep_) : CsvFileTypes(sep_));
    if (choice.path.isEmpty())
        return;
    const bool together = all && choice.filterIndex < 2;
    const CsvConvention convention =
        choice.filterIndex % 2 == 1 ? CsvConvention::CommaPoint : CsvConvention::SemicolonRegional;
    Written written = Written::done();
    if (together) {
        std::vector<OverlayCsvRun> runs;
        for (int i = 0; i < runCount(); ++i)
            runs.push_back({&runAt(i), &keysOf(i), runName(i)});
        written = WriteOverlayCsv(choice.path, runs, axis_, run_.unit, convention, sep_);
    } else {
        written = WriteCsv(choice.path, run_, convention, sep_);
    }
    if (!written.ok())
        showError(written.why());
}

void RunViewWindow::savePicture()
{
    const SaveChoice choice = askSaveFile(tr("Bild speichern"), PictureFileTypes());
    if (choice.path.isEmpty())
        return;
    // A name ending in .svg or .png says what it wants; otherwise the file type chosen.
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    const bool svg = suffix == QLatin1String("svg") || (suffix != QLatin1String("png") && choice.filterIndex == 1);
    const Written written = writePicture(choice.path, svg);
    if (!written.ok())
        showError(written.why());
}

Written RunViewWindow::writePicture(const QString& path, bool svg) const
{
    const int w = plot_->width();
    const int h = plot_->height();
    if (!svg) {
        const QPixmap pixmap = plot_->toPixmap(w, h);
        return WriteWholeFile(path, [&](QSaveFile& file) { return pixmap.save(&file, "PNG"); });
    }
    return WriteWholeFile(path, [&](QSaveFile& file) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(w, h));
        generator.setViewBox(QRect(0, 0, w, h));
        generator.setTitle(windowTitle());
        QCPPainter painter;
        if (!painter.begin(&generator))
            return false;
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot_->toPainter(&painter, w, h);
        return painter.end() && file.error() == QFileDevice::NoError;
    });
}

}  // namespace lumetra
