// The run view's fits ("&Anpassen…") and the runs compared with the first
// one ("&Vergleichen…"): the window's handlers, which ask run_fit.h and
// run_compare.h and show what they say.
#include "run_view_window.h"

#include "compare_panel.h"
#include "data_file_run.h"
#include "fit_panel.h"
#include "run_fit.h"
#include "run_list_text.h"
#include "run_quantities.h"
#include "run_view_style.h"
#include "view_texts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumetra {

namespace {

const QColor FitColour(200, 0, 200);
const QColor DifferenceColour(255, 128, 0);
const QColor LegendColour(80, 80, 80);
// The dash of each run compared (the first one is drawn solid), so that its
// channels keep their colours.
const QVector<qreal> RunDashes[MaxComparedRuns] = {
    {}, {6, 3}, {1, 2}, {6, 2, 1, 2}, {10, 3, 1, 3, 1, 3}, {3, 3}, {12, 4}, {2, 5}};
// Points of a fitted curve as drawn: enough for a smooth line over 50 periods.
constexpr int LeastCurvePoints = 200;
// Caps the work of drawing a fit over a long run: 10000 fitted records still give 4000 points.
constexpr int MostCurvePoints = 4000;

}  // namespace

// --- Fits -------------------------------------------------------------------

QCPAxis* RunViewWindow::valueAxisOf(int channel) const
{
    // On a temperature scale channels 3 and 4 stay in volts, on the second axis.
    return (channel >= 2 && run_.unit != Unit::Volt) ? plot_->yAxis2 : plot_->yAxis;
}

// The panel is shown before the fit runs. Later changes refit through afterRunsMoved(), which
// leaves the fit alone while the panel is hidden.
void RunViewWindow::openFit()
{
    fitPanel_->setVisible(true);
    fitNow();
    panelsChanged();
    fitPanel_->modelBox()->setFocus(Qt::OtherFocusReason);
}

QString RunViewWindow::fitText() const
{
    return fitPanel_->resultText();
}

// Fits the chosen series of the chosen run and passes the result to the panel and the plot. With
// an x series set (xSeries_ >= 0) the work goes to fitXY() and nothing below applies.
void RunViewWindow::fitNow()
{
    if (xSeries_ >= 0) {
        fitXY();
        return;
    }
    // The panel's choice may lie outside the runs at hand, so it is clamped: -1 becomes the first
    // run, and a choice past the end becomes the last one.
    const int index = std::clamp(fitPanel_->runIndex(), 0, runCount() - 1);
    const ViewedRun& run = runAt(index);
    const std::vector<double>& keys = keysOf(index);
    const int series = fittedSeries();
    // Between the two cursors, else the whole run.
    double from = keys.empty() ? 0.0 : keys.front();
    double to = keys.empty() ? 0.0 : keys.back();
    // The cursors are record indices of the first run, so their times come from keys_ even when
    // another run is fitted. The shared time axis makes them valid limits for that run too.
    if (fixed_ >= 0 && cursor_ >= 0) {
        from = keys_[static_cast<std::size_t>(fixed_)];
        to = keys_[static_cast<std::size_t>(cursor_)];
    }
    // In the channel's quantity, as its converted trace and the readouts show
    // it; a calculated channel over the records where it has a value.
    const FitPoints points = series < ViewChannels
        ? FitPointsBetween(run, keys, axis_, series, run_.unit, from, to,
                           quantities_.channels[static_cast<std::size_t>(series)])
        : FitPointsOfSeries(run, keys, axis_, calculatedOfRun(index, series - ViewChannels), from, to);
    fit_ = FitCurve(fitPanel_->model(), points.seconds, points.values);
    FitSubject subject;
    // A calculated series has no converter channel. Clamping to channel 3 keeps the index valid
    // for ChannelUnit(), and the calculated flag below tells the two cases apart.
    subject.channel = std::min(series, ViewChannels - 1);
    subject.unit = ChannelUnit(run_.unit, subject.channel);
    subject.name = seriesName(series);
    subject.ownUnit = seriesUnit(series);
    subject.calculated = series >= ViewChannels;
    subject.runName = runName(index);
    subject.from = from;
    subject.to = to;
    subject.axis = axis_;
    subject.timeDecimals = TimeDecimals(run, axis_);
    fitPanel_->showResult(FitResultText(fit_, points, subject, sep_));
    // Must follow the assignment of fit_, because drawFit() evaluates the curve from that member
    // and takes just the times from here.
    drawFit(points.seconds);
}

// Series 0..3 are the converter channels, and 4 onwards the calculated ones in the order of
// calculated_. With two calculated channels the highest series is 4 + 2 - 1 = 5, so a choice left
// over from a longer list falls back to the last series.
int RunViewWindow::fittedSeries() const
{
    return std::clamp(fitPanel_->channel(), 0, ViewChannels + static_cast<int>(calculated_.size()) - 1);
}

// `calculated` counts within calculated_, not among all series: series 5 is passed as 1. The first
// run's values are already held in the series and are copied out. For another run the formula is
// evaluated again on each call.
std::vector<double> RunViewWindow::calculatedOfRun(int index, int calculated) const
{
    const Calculated& c = calculated_[static_cast<std::size_t>(calculated)];
    if (index == 0)
        return c.series.values;
    // A run compared: the same formula over its own records, on its place on the axis.
    const ViewedRun& run = runAt(index);
    return EvaluateFormula(c.channel.formula, FormulaInputsOf(quantities_, run, keysOf(index)),
                           c.channel.derivativePoints)
        .values;
}

// Expects the fitted records' times in ascending order, since the first and last of them bound the
// curve. The graph is made once and then reused, hidden while there is nothing to draw.
void RunViewWindow::drawFit(const std::vector<double>& seconds)
{
    if (!fitGraph_) {
        fitGraph_ = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        fitGraph_->setPen(QPen(FitColour, 2));
        fitGraph_->setAntialiased(true);
    }
    // A fit that failed draws nothing.
    if (!fit_.ok() || seconds.size() < 2) {
        fitGraph_->data()->clear();
        fitGraph_->setVisible(false);
        fitGraph_->removeFromLegend();
        plot_->replot();
        return;
    }
    // Set on each draw, because the series fitted may have changed since the graph was made and
    // may belong to another value axis.
    fitGraph_->setValueAxis(seriesAxis(fittedSeries()));
    // One point per fitted record within the two limits: 50 records give 200 points, 1000 give
    // 1000. The lower limit also keeps n - 1 below from being zero.
    const int n = std::clamp(static_cast<int>(seconds.size()), LeastCurvePoints, MostCurvePoints);
    const double from = seconds.front();
    // Divided by n - 1 so that the last point falls on the last record: 200 points over 10 s lie
    // 10/199 s apart.
    const double step = (seconds.back() - from) / (n - 1);
    QVector<double> keys(n);
    QVector<double> values(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = from + step * i;
        values[i] = fit_.at(keys[i]);
    }
    // The final true tells QCustomPlot that the keys are already sorted, which holds because the
    // step is not negative.
    fitGraph_->setData(keys, values, true);
    fitGraph_->setName(tr("Anpassung: %1").arg(FitModelName(fit_.model)));
    fitGraph_->setVisible(true);
    fitGraph_->addToLegend();
    plot_->replot();
}

// --- Runs compared ----------------------------------------------------------

const ViewedRun& RunViewWindow::runAt(int index) const
{
    // Run 0 is the window's own run, and run i is others_[i - 1]. The index is not checked. The
    // reference points into others_, so adding or removing a run may invalidate it.
    return index == 0 ? run_ : others_[static_cast<std::size_t>(index - 1)].run;
}

const std::vector<double>& RunViewWindow::keysOf(int index) const
{
    return index == 0 ? keys_ : others_[static_cast<std::size_t>(index - 1)].keys;
}

const std::vector<double>& RunViewWindow::runKeys(int index) const
{
    return keysOf(index);
}

int RunViewWindow::runOffset(int index) const
{
    return index == 0 ? 0 : others_[static_cast<std::size_t>(index - 1)].offset;
}

QString RunViewWindow::runName(int index) const
{
    // Runs are numbered from 1 on screen: index 0 is "1". The name follows the position, so
    // removing a run renumbers those after it.
    return QString::number(index + 1);
}

QStringList RunViewWindow::runNames() const
{
    QStringList names;
    for (int i = 0; i < runCount(); ++i)
        names << runName(i);
    return names;
}

QStringList RunViewWindow::runCaptions() const
{
    QStringList captions;
    for (int i = 0; i < runCount(); ++i)
        captions << runName(i) + QStringLiteral(": ") + RunCaption(runAt(i));
    return captions;
}

void RunViewWindow::fillCompareMenu()
{
    // The menu is built anew each time, so that its entries match the kept runs and the room left
    // at that moment.
    compareMenu_->clear();
    const bool room = runCount() < MaxComparedRuns;
    if (!room)
        compareMenu_->addAction(tr("Höchstens %1 Messungen in einer Ansicht").arg(MaxComparedRuns))
            ->setEnabled(false);
    if (seams_.keptRuns && seams_.openKept) {
        // The run shown is not offered to be laid over itself.
        QList<KeptRun> kept = seams_.keptRuns();
        // Runs are told apart by their start in milliseconds since the epoch. This filter looks at
        // the first run alone, so a run already laid over it stays on offer.
        const qint64 shown = run_.taken.isValid() ? run_.taken.toMSecsSinceEpoch() : -1;
        kept.removeIf([shown](const KeptRun& k) { return k.summary.begin.startedMsUtc == shown; });
        for (const KeptRun& k : kept) {
            QAction* a = compareMenu_->addAction(KeptRunCaption(k.summary, k.saved));
            a->setEnabled(room);
            // The action fires after this function has returned and its list of kept runs is gone,
            // so the lambda holds its own copy of the path.
            const QString path = k.path;
            connect(a, &QAction::triggered, this, [this, path] { addKeptRun(path); });
        }
        if (kept.isEmpty())
            compareMenu_->addAction(tr("(keine gespeicherten Messungen)"))->setEnabled(false);
        compareMenu_->addSeparator();
    }
    QAction* file = compareMenu_->addAction(tr("Messdaten-&Datei…"));
    file->setObjectName(QStringLiteral("CompareDataFile"));
    file->setEnabled(room);
    connect(file, &QAction::triggered, this, &RunViewWindow::addDataFile);
}

void RunViewWindow::addKeptRun(const QString& path)
{
    if (!seams_.openKept)
        return;
    const Parsed<Run> run = seams_.openKept(path);
    if (!run) {
        showError(tr("Die gespeicherte Messung %1 kann nicht geöffnet werden: %2.")
                      .arg(QDir::toNativeSeparators(path), run.why()));
        return;
    }
    addRun(ViewedRunOf(run.value()));
}

void RunViewWindow::addDataFile()
{
    const QString title = tr("Messdaten zum Vergleich öffnen");
    const QString folder = LastFolder(FileKind::DataFile);
    const QString path =
        seams_.askOpenFile ? seams_.askOpenFile(this, title, folder) : QFileDialog::getOpenFileName(this, title, folder);
    RememberFolder(FileKind::DataFile, path);
    if (path.isEmpty())
        return;
    // The file is read with the factors of the run on screen, taken from its calFactor.
    const Parsed<Run> run = ReadDataFileRun(path, CsvFactors(run_.calFactor));
    if (!run) {
        showError(run.why());
        return;
    }
    addRun(ViewedRunOf(run.value()));
}

// Takes over the run and draws its channels over the first one's, in the same colours but with its
// own dash. Returns false and changes nothing once MaxComparedRuns are shown, which also keeps the
// index within RunDashes.
bool RunViewWindow::addRun(ViewedRun run)
{
    if (runCount() >= MaxComparedRuns)
        return false;
    Compared other;
    other.run = std::move(run);
    other.keys = AlignedSeconds(other.run, axis_, 0);
    // Read before the run is stored, when the count equals the index it will get: with one run
    // shown, the new one is run 1 and lands in others_[0].
    const int index = runCount();
    QPen pen;
    for (int c = 0; c < ViewChannels; ++c) {
        QCPGraph* graph = plot_->addGraph(plot_->xAxis, valueAxisOf(c));
        pen = QPen(ChannelColours[c], 1, Qt::CustomDashLine);
        pen.setDashPattern(RunDashes[index]);
        graph->setPen(pen);
        graph->setAntialiased(false);
        // QCustomPlot puts a new graph into the legend by itself. The four channel graphs are
        // taken out, so that a run appears there once, through its empty graph.
        graph->removeFromLegend();
        graph->setVisible(channelBoxes_[static_cast<std::size_t>(c)]->isChecked());
        other.graphs[static_cast<std::size_t>(c)] = graph;
    }
    // The legend names each run by an empty graph in its dash.
    other.legendEntry = plot_->addGraph();
    // The pen still carries the dash from the last pass of the loop, so changing its colour is
    // enough.
    pen.setColor(LegendColour);
    other.legendEntry->setPen(pen);
    // fillOverlay() and refreshCompared() find the run through others_, so it has to be stored
    // before they are called. `other` is moved from here and must not be used afterwards.
    others_.push_back(std::move(other));
    fillOverlay(index);
    refreshCompared();
    showWholeRun();
    return true;
}

// Run 0 cannot be removed, and an index out of range is ignored.
void RunViewWindow::removeRun(int index)
{
    if (index < 1 || index >= runCount())
        return;
    // The graphs belong to the plot, so they are removed there while their pointers are still at
    // hand. The erase below ends the life of this reference.
    Compared& other = others_[static_cast<std::size_t>(index - 1)];
    for (QCPGraph* g : other.graphs)
        plot_->removeGraph(g);
    plot_->removeGraph(other.legendEntry);
    others_.erase(others_.begin() + (index - 1));
    // A difference with the run removed goes; one between others follows them up.
    if (diffA_ == index || diffB_ == index)
        diffChannel_ = -1;
    // With the difference 3 − 1 by index, removing run 2 makes it 2 − 1, which are the same two
    // runs as before.
    diffA_ -= diffA_ > index ? 1 : 0;
    diffB_ -= diffB_ > index ? 1 : 0;
    // The runs after it move up one place, and so does their dash.
    for (int i = index; i < runCount(); ++i) {
        Compared& moved = others_[static_cast<std::size_t>(i - 1)];
        for (QCPGraph* g : moved.graphs) {
            QPen pen = g->pen();
            pen.setDashPattern(RunDashes[i]);
            g->setPen(pen);
        }
        QPen pen = moved.legendEntry->pen();
        pen.setDashPattern(RunDashes[i]);
        moved.legendEntry->setPen(pen);
    }
    refreshCompared();
    onTimeRangeChanged();
    plot_->replot();
}

// Shifts a compared run by whole records against the first one, which itself stays at offset 0.
// The times are worked out again from the run and not from the old keys, so repeated shifts do not
// add up.
void RunViewWindow::setRunOffset(int index, int records)
{
    if (index < 1 || index >= runCount())
        return;
    Compared& other = others_[static_cast<std::size_t>(index - 1)];
    if (other.offset == records)
        return;
    other.offset = records;
    other.keys = AlignedSeconds(other.run, axis_, records);
    fillOverlay(index);
    afterRunsMoved();
    plot_->replot();
}

void RunViewWindow::afterRunsMoved()
{
    // What depends on where the runs lie: the difference, the readout, a fit shown.
    updateDifference();
    showCompareReadout();
    if (!fitPanel_->isHidden())
        fitNow();
}

// Rebuilds the four traces of a compared run from its records and current keys. Values are taken
// in the first run's unit, so that both runs can share the value axes.
void RunViewWindow::fillOverlay(int index)
{
    Compared& other = others_[static_cast<std::size_t>(index - 1)];
    const int n = other.run.count();
    // A record without a whole reply keeps its place as NaN. Leaving it out would shift later
    // values against the keys.
    const double gap = std::numeric_limits<double>::quiet_NaN();
    for (int c = 0; c < ViewChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            values[std::size_t(i)] = other.run.whole[static_cast<std::size_t>(i)] ? ValueIn(other.run, i, c, run_.unit) : gap;
        other.levels[k].setData(other.graphs[k], other.keys, std::move(values));
    }
    showLevels();
}

QString RunViewWindow::viewTitle() const
{
    QString title = follows_ == Follows::LiveReadings ? LiveViewTitle(followSpan_) : TakenText(run_);
    if (runCount() == 2)
        title += tr(" – im Vergleich mit einer weiteren");
    else if (runCount() > 2)
        title += tr(" – im Vergleich mit %1 weiteren").arg(runCount() - 1);
    return title;
}

// Brings legend, panels, title and difference into line with the runs now in others_. Called after
// a run is added or removed, once others_ is complete.
void RunViewWindow::refreshCompared()
{
    const bool several = runCount() > 1;
    const QStringList captions = runCaptions();
    // The legend: the first run's caption beside the others' while there are others.
    if (several && !firstLegendEntry_) {
        firstLegendEntry_ = plot_->addGraph();
        firstLegendEntry_->setPen(QPen(LegendColour, 1));
        // The runs in their order: the first one's caption before the others'.
        for (Compared& other : others_) {
            // Adding to the legend appends at the end, so taking an entry out and putting it back
            // places it behind the first run's new one.
            other.legendEntry->removeFromLegend();
            other.legendEntry->addToLegend();
        }
    }
    if (!several && firstLegendEntry_) {
        plot_->removeGraph(firstLegendEntry_);
        firstLegendEntry_ = nullptr;
    }
    if (firstLegendEntry_)
        firstLegendEntry_->setName(captions[0]);
    for (int i = 1; i < runCount(); ++i)
        others_[static_cast<std::size_t>(i - 1)].legendEntry->setName(captions[i]);

    std::vector<ComparePanel::Row> rows;
    for (int i = 1; i < runCount(); ++i) {
        const Compared& other = others_[static_cast<std::size_t>(i - 1)];
        rows.push_back({captions[i], other.offset, other.run.count(), other.shown});
    }
    comparePanel_->setRuns(rows, runNames());
    // True when the panel's state is the wrong one: hidden with several runs, or showing with a
    // single one. The layout is therefore touched just when that changes.
    if (comparePanel_->isHidden() == several) {
        comparePanel_->setVisible(several);
        panelsChanged();
    }
    std::vector<const ViewedRun*> runs;
    for (int i = 0; i < runCount(); ++i)
        runs.push_back(&runAt(i));
    comparePanel_->setWarnings(CompareWarnings(runs, runNames()));
    fitPanel_->setRuns(captions);
    setWindowTitle(viewTitle());
    showNameInLegend();

    // The difference keeps its runs where they are still there (removeRun
    // moved them), else it starts again from 2 − 1 and no channel.
    if (diffA_ >= runCount() || diffB_ >= runCount() || diffA_ == diffB_) {
        // With a single run left both ends become 0. The next run added finds them equal, comes
        // through here again and gets B = 1 and A = 0, shown as 2 − 1.
        diffChannel_ = -1;
        diffB_ = std::min(1, runCount() - 1);
        diffA_ = 0;
    }
    comparePanel_->setDifference(diffChannel_, diffB_, diffA_);
    // Comes last, because the difference is worked out from the channel and runs settled above.
    afterRunsMoved();
}

// The difference is b minus a, both as run indices: b = 1 and a = 0 reads "2 − 1" in the legend.
void RunViewWindow::showDifference(int channel, int b, int a)
{
    diffChannel_ = channel;
    diffB_ = b;
    diffA_ = a;
    comparePanel_->setDifference(channel, b, a);
    updateDifference();
    plot_->replot();
}

void RunViewWindow::updateDifference()
{
    const bool shown = diffChannel_ >= 0 && diffChannel_ < ViewChannels && diffA_ != diffB_ && diffA_ >= 0
        && diffB_ >= 0 && diffA_ < runCount() && diffB_ < runCount();
    if (!shown) {
        // The trace and statistics are emptied, but the graph and its axis are kept hidden for the
        // next difference.
        diffTrace_ = {};
        diffStats_ = {};
        if (diffGraph_) {
            diffLevels_.clear();
            diffGraph_->setVisible(false);
            diffGraph_->removeFromLegend();
            diffAxis_->setVisible(false);
        }
        comparePanel_->setDifferenceText({});
        return;
    }
    diffTrace_ = DifferenceOf(runAt(diffA_), keysOf(diffA_), runAt(diffB_), keysOf(diffB_), axis_, diffChannel_,
                              run_.unit);
    // In the channel's quantity: a difference scales by a, b drops out.
    const double scale = quantities_.channels[static_cast<std::size_t>(diffChannel_)].a;
    if (scale != 1.0)
        for (double& d : diffTrace_.values)
            d *= scale;
    if (!diffGraph_) {
        // Differences lie about zero: an axis of their own on the right.
        diffAxis_ = plot_->axisRect()->addAxis(QCPAxis::atRight);
        diffAxis_->setTickLabelColor(DifferenceColour);
        diffAxis_->setLabelColor(DifferenceColour);
        diffAxis_->setBasePen(QPen(DifferenceColour));
        diffAxis_->setTickLabelFont(plot_->yAxis->tickLabelFont());
        diffAxis_->setLabelFont(plot_->yAxis->labelFont());
        diffGraph_ = plot_->addGraph(plot_->xAxis, diffAxis_);
        diffGraph_->setPen(QPen(DifferenceColour, 1));
        diffGraph_->setAntialiased(false);
    }
    diffAxis_->setLabel(QStringLiteral("Δ") + seriesName(diffChannel_) + QStringLiteral(" [") + seriesUnit(diffChannel_)
                        + QLatin1Char(']'));
    // A NaN in the trace does not disturb the search: the comparison inside std::max is false for
    // it, and the largest value so far stays.
    double largest = 0.0;
    for (double d : diffTrace_.values)
        largest = std::max(largest, std::abs(d));
    // The range leaves a tenth of room above the largest difference: 2.0 gives ±2.2. It is at
    // least one percent of full scale, so that two nearly equal runs do not fill the axis with
    // noise. The scale enters as a magnitude, since a may be negative.
    double half = std::max(largest * 1.1, FullScale(run_, diffChannel_) * 0.01 * std::abs(scale));
    if (!(half > 0.0))
        half = 1.0;  // a conversion with a = 0: every difference is nought
    diffAxis_->setRange(-half, half);
    diffAxis_->setVisible(true);
    // The trace is passed without a move, because showDifferenceStats() still reads it, now and
    // whenever a cursor moves.
    diffLevels_.setData(diffGraph_, diffTrace_.seconds, diffTrace_.values);
    showLevels();
    diffGraph_->setName(QStringLiteral("Δ") + seriesName(diffChannel_) + QStringLiteral(": ") + runName(diffB_)
                        + QStringLiteral(" − ") + runName(diffA_));
    // Must come before showDifferenceStats(), which returns at once while the graph is hidden.
    diffGraph_->setVisible(true);
    diffGraph_->addToLegend();
    showDifferenceStats();
}

void RunViewWindow::showDifferenceStats()
{
    if (diffChannel_ < 0 || diffGraph_ == nullptr || !diffGraph_->visible())
        return;
    const bool between = fixed_ >= 0 && cursor_ >= 0;
    // Without both cursors the limits are infinite, so the whole trace counts.
    const double from = between ? keys_[static_cast<std::size_t>(fixed_)] : -std::numeric_limits<double>::infinity();
    const double to = between ? keys_[static_cast<std::size_t>(cursor_)] : std::numeric_limits<double>::infinity();
    diffStats_ = DifferenceStatsBetween(diffTrace_, from, to);
    // The statistics get one decimal more than the channel's readout: a channel shown with 2
    // decimals has 3 here.
    comparePanel_->setDifferenceText(DifferenceStatsText(diffStats_, seriesName(diffChannel_), seriesUnit(diffChannel_),
                                                         QuantityDecimals(quantities_, run_, diffChannel_) + 1,
                                                         runName(diffB_), runName(diffA_), between, shownTimeFormat(),
                                                         sep_));
}

// Shows what the other runs read at the moving cursor's time. The cursor is a record of the first
// run, so its time is looked up in each other run's own keys, which its offset may have shifted.
void RunViewWindow::showCompareReadout()
{
    if (others_.empty() || cursor_ < 0) {
        comparePanel_->setReadout({});
        return;
    }
    const double t = keys_[static_cast<std::size_t>(cursor_)];
    std::array<bool, ViewChannels> channels{};
    for (int c = 0; c < ViewChannels; ++c)
        channels[static_cast<std::size_t>(c)] = channelBoxes_[static_cast<std::size_t>(c)]->isChecked();
    std::vector<RunValuesAt> values;
    for (int i = 1; i < runCount(); ++i) {
        const Compared& other = others_[static_cast<std::size_t>(i - 1)];
        // A run switched off is left out, but the others keep their numbers, because the name
        // comes from the index and not from the place in this list.
        if (!other.shown)
            continue;
        RunValuesAt at{runName(i), {}};
        for (int c = 0; c < ViewChannels; ++c)
            at.values[static_cast<std::size_t>(c)] = ValueAtTime(other.run, other.keys, axis_, c, run_.unit, t);
        values.push_back(at);
    }
    comparePanel_->setReadout(
        CompareReadoutText(t, shownTimeFormat(), values, channels, run_, quantities_.channels, sep_));
}

}  // namespace lumetra
