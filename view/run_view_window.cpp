/*
 * Builds the run view window and keeps its plot, time axis and panels in step. The constructor
 * creates the plot, then the controls with their layouts, then the menu bar, and afterwards fills
 * the graphs and shows the whole run. The records' times are in keys_, which fillGraphs pairs with
 * the channel values before showLevels picks the detail for the zoom. Changes of the time range
 * pass through onTimeRangeChanged, which limits them and renews what depends on the zoom. A switch
 * between planned and measured times recomputes keys_ and fills this run and those laid over it
 * again.
 */
#include "run_view_window.h"

#include "compare_panel.h"
#include "fit_panel.h"
#include "overlay_csv.h"
#include "panels_area.h"
#include "readout_label.h"
#include "record_table_model.h"
#include "record_table_view.h"
#include "run_time_ticker.h"
#include "run_view_geometry.h"
#include "run_view_style.h"
#include "run_values.h"
#include "view_texts.h"
#include "whole_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lumetra {

using namespace view_geometry;

namespace {

const QColor CursorColour(96, 96, 96);
const QColor FixedCursorColour(160, 0, 160);
const QColor TriggerLineColour(200, 120, 0);
// Used both to add the layer and to look it up again, so the two calls cannot drift apart.
const QString CursorLayerName = QStringLiteral("cursor");

}  // namespace

// keys_ is computed from the member run_, as the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so run_ has to be declared before keys_.
RunViewWindow::RunViewWindow(ViewedRun run, QChar decimalSeparator, ViewSeams seams, QWidget* parent)
    : QWidget(parent, Qt::Window),
      run_(std::move(run)),
      keys_(AxisSeconds(run_, TimeAxis::Planned)),
      sep_(decimalSeparator),
      seams_(std::move(seams))
{
    setObjectName(QStringLiteral("RunView"));
    setWindowTitle(TakenText(run_));
    // The window deletes itself when it is closed, so it must be created with new, and a pointer
    // to it is dangling after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: the controls put plot_ into a layout, and the menu bar needs both that
    // layout and the compareMenu_ made with the buttons. fillGraphs then takes graphs 0 to 3 for
    // the run's own channels, so it has to come before anything else that adds a graph.
    buildPlot();
    buildControls();
    buildMenuBar();
    fillGraphs();
    placeMarkers();
    showNameInLegend();
    buildQuantityItems();
    // QCustomPlot reports a range only when it differs from the one before, and a new axis starts
    // at 0 to 5. A run of exactly 5 s would therefore leave the title unset without the direct
    // call that follows.
    showWholeRun();
    onTimeRangeChanged();  // the axis title, also where the whole run is QCustomPlot's first range
    showReadout();
    showStatistics();
    // The size fonts are made for, where the screen has room for it.
    const QSize room = availableRoom();
    // The minimum is cut to the room as well; otherwise a small screen could not hold the window
    // however far it was shrunk.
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
    // Lets the Tab key reach the plot as well as a click, so that it can be used from the
    // keyboard.
    plot_->setFocusPolicy(Qt::StrongFocus);
    // A first value without the legend; arrangeLegend raises it by the legend's height once the
    // entries are known.
    plot_->setMinimumHeight(LeastDataHeight + AxisRoom);

    ticker_ = QSharedPointer<RunTimeTicker>::create(sep_);
    plot_->xAxis->setTicker(ticker_);
    plot_->yAxis->setLabel(ValueAxisTitle(run_.unit));
    // Two percent of headroom keeps a trace at full scale off the upper border: a full scale of 10
    // gives an axis from 0 to 10.2.
    plot_->yAxis->setRange(0.0, FullScale(run_, 0) * 1.02);
    // On a temperature scale channels 3 and 4 stay in volts: they get their own axis.
    if (run_.unit != Unit::Volt) {
        // fillGraphs uses the same test on the unit to put channels 3 and 4 on this axis; the two
        // places have to agree.
        plot_->yAxis2->setVisible(true);
        plot_->yAxis2->setLabel(ValueAxisTitle(Unit::Volt));
        plot_->yAxis2->setRange(0.0, FullScale(run_, 2) * 1.02);
    }

    // Drag across the plot to zoom in time; the wheel zooms around the mouse.
    plot_->setInteractions(QCP::iRangeZoom);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    plot_->axisRect()->setRangeZoomAxes({plot_->xAxis}, {});
    // In this mode QCustomPlot draws the rectangle and reports it, but neither zooms nor selects
    // by itself; the zoom is done in onZoomRect, connected below.
    plot_->setSelectionRectMode(QCP::srmCustom);

    // The cursors live on a buffered layer of their own: moving one repaints
    // that layer, never the 4 x 32000 points below it.
    plot_->addLayer(CursorLayerName, plot_->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    cursorLayer_ = plot_->layer(CursorLayerName);
    cursorLayer_->setMode(QCPLayer::lmBuffered);
    // The plot owns the lines it is given as parent, so they are not deleted here.
    auto makeLine = [this](const QColor& colour, Qt::PenStyle style) {
        auto* line = new QCPItemStraightLine(plot_);
        line->setLayer(cursorLayer_);
        line->setPen(QPen(colour, 1, style));
        line->setSelectable(false);
        // Hidden until there is a cursor to show: a new straight line runs through (0, 0) and (1,
        // 1) and would cross the plot at a slant.
        line->setVisible(false);
        return line;
    };
    cursorLine_ = makeLine(CursorColour, Qt::SolidLine);
    fixedLine_ = makeLine(FixedCursorColour, Qt::DashLine);
    // Records count from 1 here, and 0 means that the run has no trigger. The line does not move
    // with the mouse, so it stays on the layer of the traces instead of the cursors' buffered one.
    if (run_.triggerRecord > 0) {
        // The trigger record at t = 0.
        auto* trigger = new QCPItemStraightLine(plot_);
        trigger->setObjectName(QStringLiteral("TriggerLine"));
        trigger->setPen(QPen(TriggerLineColour, 1, Qt::DotLine));
        trigger->setSelectable(false);
        // Two points with the same time make the line vertical; their values 0 and 1 need only
        // differ, as a straight line runs on past its points.
        trigger->point1->setCoords(0.0, 0.0);
        trigger->point2->setCoords(0.0, 1.0);
    }

    // The legend below the axis rect, in rows as wide as the plot: it never
    // covers a trace, however many runs it names.
    plot_->legend->setVisible(true);
    // The legend leaves the inset layout without being deleted and becomes row 1 of the plot's
    // grid, under the axis rect in row 0. plot_->legend still points to it.
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->plotLayout()->addElement(1, 0, plot_->legend);
    // A stretch factor must be greater than zero, so a tiny one leaves nearly all spare height to
    // the axis rect.
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setColumnSpacing(LegendEntrySpacing);
    plot_->legend->setMargins(QMargins(4, 2, 4, 2));
    plot_->legend->setBorderPen(Qt::NoPen);
    // The entries are arranged anew before a replot, so added runs, changed names and a new width
    // take effect without a call from the code that changed them.
    connect(plot_, &QCustomPlot::beforeReplot, this, &RunViewWindow::arrangeLegend);

    connect(plot_, &QCustomPlot::mouseMove, this, &RunViewWindow::onMouseMove);
    connect(plot_, &QCustomPlot::mousePress, this, &RunViewWindow::onMousePress);
    connect(plot_, &QCustomPlot::mouseRelease, this, &RunViewWindow::onMouseRelease);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, &RunViewWindow::onDoubleClick);
    connect(plot_->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { onZoomRect(rect); });
    // rangeChanged has two overloads, one of which also passes the old range; the handler takes no
    // argument and reads the range from the axis.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &RunViewWindow::onTimeRangeChanged);
}

// The button row is made first because the record table and the quantity controls add to it later.
// The body comes last, as it takes up the plot, the readouts, the panels and the table, which must
// exist by then.
void RunViewWindow::buildControls()
{
    auto* channels = new QHBoxLayout;
    buildChannelBoxes(channels);
    channels->addStretch();
    buildXYControls(channels);
    buildTimeAxisChoice(channels);
    QHBoxLayout* buttons = buildButtonRow();
    buildPanels();
    buildRecordTable(buttons);
    buildBody(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(channels);
    layout->addLayout(buttons);
    layout->addLayout(body_, 1);
}

void RunViewWindow::buildChannelBoxes(QHBoxLayout* channels)
{
    for (int c = 0; c < ViewChannels; ++c) {
        // The ampersand stands before the digit, so Alt+1 to Alt+4 switch channels 1 to 4.
        auto* box = new QCheckBox(tr("CH&%1").arg(c + 1), this);
        box->setObjectName(QStringLiteral("ShowCH%1").arg(c + 1));
        // Checked before the signal is connected: the graphs that setChannelShown would act on are
        // not made until fillGraphs runs.
        box->setChecked(true);
        box->setAccessibleDescription(tr("Kanal %1 zeigen").arg(c + 1));
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, ChannelColours[c]);
        box->setPalette(palette);
        connect(box, &QCheckBox::toggled, this, [this, c](bool on) { setChannelShown(c, on); });
        channels->addWidget(box);
        channelBoxes_[static_cast<std::size_t>(c)] = box;
    }
}

void RunViewWindow::buildTimeAxisChoice(QHBoxLayout* channels)
{
    auto* axisLabel = new QLabel(tr("&Zeitachse:"), this);
    axisChoice_ = new QComboBox(this);
    axisChoice_->setObjectName(QStringLiteral("TimeAxis"));
    // The order is relied on elsewhere: index 0 is planned and 1 is measured, both in the handler
    // below and in presetChoices.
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
}

// Makes the row as a stretch, then the whole-run button, then the others; buildRecordTable counts
// on these first two places. The caller has to put the returned row into a layout, which gives it
// an owner.
QHBoxLayout* RunViewWindow::buildButtonRow()
{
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
    // The menu is filled when it is about to open, so its items are as fresh as that moment. The
    // menu bar shows this same menu object and gets them the same way.
    connect(compareMenu_, &QMenu::aboutToShow, this, &RunViewWindow::fillCompareMenu);
    // The buttons in a row of their own: with the switches and the time
    // axis's choice beside them the row would be wider than the least window.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {wholeButton_, fitButton_, compareButton_, exportButton_, pictureButton_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    addNoteButtons(buttons);
    connect(fitButton_, &QPushButton::clicked, this, &RunViewWindow::openFit);
    connect(wholeButton_, &QPushButton::clicked, this, &RunViewWindow::showWholeRun);
    connect(exportButton_, &QPushButton::clicked, this, &RunViewWindow::exportCsv);
    connect(pictureButton_, &QPushButton::clicked, this, &RunViewWindow::savePicture);
    return buttons;
}

// The two readouts are children of the window because buildBody sets them under the plot, where
// they do not scroll. The statistics heading, the table and the analysis panels are children of
// the scrolled widget.
void RunViewWindow::buildPanels()
{
    // What lies below the plot scrolls when the window has no room for it,
    // so the window never needs to be taller than the screen.
    below_ = new PanelsArea(this);
    below_->setObjectName(QStringLiteral("BelowPlot"));
    auto* panels = new QWidget(below_);

    readout_ = ReadoutLabel(this, QStringLiteral("Readout"), tr("Werte am Cursor"));
    difference_ = ReadoutLabel(this, QStringLiteral("Difference"), tr("Unterschied zum festen Cursor"));
    statsHeading_ = ReadoutLabel(panels, QStringLiteral("StatisticsRange"), tr("Bereich der Statistik"));

    // Both calls create widgets that the layout below adds, so they have to come before it.
    buildStatisticsTable(panels);
    buildAnalysisPanels(panels);

    auto* panelsLayout = new QVBoxLayout(panels);
    panelsLayout->setContentsMargins(0, 0, 0, 0);
    panelsLayout->addWidget(statsHeading_);
    panelsLayout->addWidget(stats_);
    panelsLayout->addWidget(comparePanel_);
    panelsLayout->addWidget(fitPanel_);
    panelsLayout->addStretch();
    below_->setWidget(panels);
}

void RunViewWindow::buildStatisticsTable(QWidget* panels)
{
    stats_ = new QTableWidget(ViewChannels, 4, panels);
    stats_->setObjectName(QStringLiteral("Statistics"));
    stats_->setAccessibleName(tr("Statistik zwischen den Cursorn"));
    stats_->setHorizontalHeaderLabels(StatsColumnTitles());
    QStringList rows;
    for (int c = 0; c < ViewChannels; ++c)
        rows << ChannelTitle(c);
    stats_->setVerticalHeaderLabels(rows);
    stats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Matches the start of body_, which stacks the panels below the plot. arrangePanels changes
    // this mode only when the direction changes, so the two starting values must fit together.
    stats_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stats_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    stats_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // As tall as its rows, also in a column beside the plot.
    stats_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With no scroll bars of its own the table shows its full height, and the area around it does
    // the scrolling.
    stats_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stats_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // QTableWidget returns a null item for a cell that was never given one, so the cells get
    // theirs here and can be filled in later without a check.
    for (int r = 0; r < ViewChannels; ++r)
        for (int c = 0; c < 4; ++c)
            stats_->setItem(r, c, new QTableWidgetItem);
}

void RunViewWindow::buildAnalysisPanels(QWidget* panels)
{
    fitPanel_ = new FitPanel(panels);
    fitPanel_->setVisible(false);
    connect(fitPanel_, &FitPanel::fitAsked, this, &RunViewWindow::fitNow);
    comparePanel_ = new ComparePanel(panels);
    comparePanel_->setVisible(false);
    // The panel counts rows from 0 for the runs laid over the first, which are the indices of
    // others_. Functions that take a run number count the window's own run as 0, hence row + 1
    // below: row 0 is others_[0] and run 1.
    connect(comparePanel_, &ComparePanel::shownChanged, this, [this](int row, bool shown) {
        Compared& other = others_[static_cast<std::size_t>(row)];
        other.shown = shown;
        // A trace shows when both its run and its channel are switched on, so showing a run again
        // does not bring back a channel whose box is unchecked.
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
}

void RunViewWindow::buildRecordTable(QHBoxLayout* buttons)
{
    tableModel_ = new RecordTableModel(sep_, this);
    // The model gets the address of the member, so run_ has to stay in place for as long as the
    // table is used.
    tableModel_->setRun(&run_);
    table_ = new RecordTableView(tableModel_, this);
    table_->setVisible(false);
    connect(table_, &RecordTableView::recordChosen, this, &RunViewWindow::moveCursorTo);
    tableButton_ = new QPushButton(tr("Tabe&lle"), this);
    tableButton_->setObjectName(QStringLiteral("Table"));
    tableButton_->setCheckable(true);
    tableButton_->setAutoDefault(false);
    tableButton_->setToolTip(tr("Die Datensätze als Tabelle zeigen"));
    // Index 0 is the stretch and 1 the whole-run button, so inserting at 2 moves the fit button to
    // 3. A change to the front of the row must change this number too.
    buttons->insertWidget(2, tableButton_);  // after "&Ganze Messung"
    // Connected after the table exists and is hidden, matching the unchecked button. showTable
    // keeps the two in step from then on.
    connect(tableButton_, &QPushButton::toggled, this, &RunViewWindow::showTable);
}

void RunViewWindow::buildBody(QHBoxLayout* buttons)
{
    auto* plotColumn = new QVBoxLayout;
    plotColumn->addWidget(plot_, 1);
    plotColumn->addWidget(readout_);
    plotColumn->addWidget(difference_);
    buildQuantityControls(buttons, plotColumn);
    side_ = new QWidget(this);
    side_->setObjectName(QStringLiteral("Panels"));
    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(below_);
    sideLayout->addWidget(table_, 1);
    // Hidden so that the plot has the whole body; arrangePanels shows it as soon as something in
    // it is not hidden.
    side_->setVisible(false);
    body_ = new QBoxLayout(QBoxLayout::TopToBottom);
    // Stretches of 3 and 2 share 1000 pixels as 600 and 400, before the size limits set by
    // arrangePanels come into play.
    body_->addLayout(plotColumn, 3);
    body_->addWidget(side_, 2);
}

// Also called when the time axis changes. The graphs are made on the first call and reused later,
// so their names, pens and visibility survive and just the data are replaced.
void RunViewWindow::fillGraphs()
{
    const int n = run_.count();
    const double gap = std::numeric_limits<double>::quiet_NaN();
    for (int c = 0; c < ViewChannels; ++c) {
        std::vector<double> values(static_cast<std::size_t>(n));
        // A record that is not whole becomes NaN, at which QCustomPlot breaks the line instead of
        // joining its neighbours across the gap.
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

// Has to follow a change of the data, the zoom or the plot's width, since the points given to the
// graphs depend on these three.
void RunViewWindow::showLevels()
{
    // What each trace needs at the zoom shown: eight runs of 32000 records
    // draw as fast as one (bench_view_analysis).
    const double from = plot_->xAxis->range().lower;
    const double to = plot_->xAxis->range().upper;
    // The axis rect gets its width when the plot is laid out; until then the plot's own width
    // stands in for it.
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

// Both choices are made through the combo boxes, so the same handlers run as for the user. A run
// without send times keeps its planned axis, and a model not in FitModels leaves the selection
// alone. The box's entries must be in the order of FitModels.
void RunViewWindow::presetChoices(TimeAxis axis, FitModel model)
{
    if (axisChoice_->isEnabled())
        axisChoice_->setCurrentIndex(axis == TimeAxis::Measured ? 1 : 0);
    const auto at = std::find(FitModels.begin(), FitModels.end(), model);
    if (at != FitModels.end())
        fitPanel_->modelBox()->setCurrentIndex(int(at - FitModels.begin()));
}

void RunViewWindow::applyTimeAxis(TimeAxis axis)
{
    if (axis == axis_)
        return;
    axis_ = axis;
    // The new times come first, as the graphs, markers, cursors and statistics below are all
    // placed by them.
    keys_ = AxisSeconds(run_, axis_);
    fillGraphs();
    placeMarkers();
    for (int i = 1; i < runCount(); ++i) {
        Compared& other = others_[static_cast<std::size_t>(i - 1)];
        // Overlays get their times from their own run and their offset, so a shift set by the user
        // is kept when the axis changes.
        other.keys = AlignedSeconds(other.run, axis_, other.offset);
        fillOverlay(i);
    }
    afterRunsMoved();
    fillCalculated();
    // The range on screen stays; only where the records lie in it moves.
    onTimeRangeChanged();
    if (cursor_ >= 0)
        moveCursorTo(cursor_);
    placeFixedLine();
    showReadout();
    showStatistics();
    plot_->replot();
}

// The last record's time, but at least 1 ms. An empty run, or one whose single record lies at 0,
// would otherwise give the axis a range without width, which QCustomPlot refuses.
double RunViewWindow::runEndSeconds() const
{
    return std::max(keys_.empty() ? 0.0 : keys_.back(), 1e-3);
}

// Takes the front of the keys as the earliest time, so they must be in ascending order. With a
// first record at 2 s a stored run starts at 0 and live readings start at 2; with one at -1.5 s
// both start there. Starting from infinity lets the first live record win.
double RunViewWindow::wholeFrom() const
{
    // From REC, or earlier: records before a trigger, a run shifted before it.
    // The live readings: from the oldest one kept.
    const double start = follows_ == Follows::LiveReadings ? std::numeric_limits<double>::infinity() : 0.0;
    double from = keys_.empty() ? 0.0 : std::min(start, keys_.front());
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

// The pixel is rounded, so recordAtPixel need not lead back to the same record: with 32000 records
// across 1000 pixels, about 32 share each one.
int RunViewWindow::pixelOfRecord(int i) const
{
    return static_cast<int>(std::lround(plot_->xAxis->coordToPixel(xOfRecord(i))));
}

int RunViewWindow::recordAtPixel(int x) const
{
    return NearestRecord(keys_, plot_->xAxis->pixelToCoord(x));
}

void RunViewWindow::showWholeRun()
{
    // The whole run so far: a view that follows it does so again.
    following_ = follows_ != Follows::Nothing;
    // From REC (time 0) to the last record of every run.
    plot_->xAxis->setRange(wholeFrom(), wholeTo());
    plot_->replot();
}

// Holds the range within the runs. With records 1 s apart and runs from 0 to 60 s, a zoom to 10 to
// 10.5 s becomes 10 to 12, a range of 59 to 70 keeps its 11 s as 49 to 60, and -10 to 80 becomes 0
// to 60.
void RunViewWindow::onTimeRangeChanged()
{
    // The setRange below emits the signal again, and the flag ends that nested call at once. While
    // xSeries_ is 0 or more, the limits in time are not applied to the axis.
    if (clampingRange_ || xSeries_ >= 0)
        return;
    // Never past the runs, never closer than two records apart.
    const double start = wholeFrom();
    const double end = wholeTo();
    // A run shorter than two intervals lowers the least span to its own length; otherwise the
    // lower bound given to std::clamp would exceed the upper, which is undefined.
    const double least = std::min(end - start, 2.0 * static_cast<double>(run_.plannedIntervalUs) * 1e-6);
    QCPRange r = plot_->xAxis->range();
    double span = std::clamp(r.size(), least, end - start);
    double lower = std::clamp(r.lower, start, end - span);
    clampingRange_ = true;
    plot_->xAxis->setRange(lower, lower + span);
    clampingRange_ = false;
    // Uses the ticker's own tick limit and separator, so that the unit in the title is the one the
    // tick labels are written in.
    plot_->xAxis->setLabel(ChooseTimeTicks(lower, lower + span, RunTimeTicker::MaxTicks, sep_).axisTitle);
    showLevels();
    // Times read in the axis's unit, which follows the zoom.
    if (cursor_ >= 0)
        showReadout();
    if (fixed_ >= 0)
        showStatistics();
    showDifferenceStats();
}

// The unit follows the span on screen rather than the length of the run, so times in the texts
// change their unit as the user zooms.
TimeFormat RunViewWindow::shownTimeFormat() const
{
    return TimeFormatFor(run_, axis_, ScaleForSpan(shownTo() - shownFrom()));
}

}  // namespace lumetra
