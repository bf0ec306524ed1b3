// The run view's calculated channels ("Rec&henkanal…"), the tangent at a
// cursor and the area between the cursors: the window's handlers, which ask
// formula_channel.h and series_calculus.h and show what they say.
#include "run_view_window.h"

#include "formula_dialog.h"
#include "quantity_panel.h"
#include "quantities_bytes.h"
#include "quantity_texts.h"
#include "readout_label.h"
#include "run_journal.h"
#include "run_quantities.h"
#include "series_span.h"
#include "view_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumetra {

namespace {

// Series are numbered through: the measured channels first, then the calculated ones from
// ViewChannels on. A calculated channel stands at the same index in calculated_, with its values,
// axis and graph, and in quantities_.calculated, which is what gets stored; adding and removing
// must change both. Formulas read channelSeries_ and keys_, so these have to be up to date before
// anything is evaluated. Adding or removing then refreshes choices, notes, readout, tangent and
// area, and hands the quantities to keepQuantities if it is set.
const QColor CalculatedColours[] = {QColor(0, 140, 140), QColor(140, 70, 0), QColor(110, 0, 170),
                                    QColor(90, 120, 0)};
const QColor TangentColour(230, 100, 0);
const QColor AreaColour(0, 120, 255, 60);
const QString Gap = QStringLiteral("   ");
// The tangent is drawn over this part of the time span on screen, at least
// over the records it was fitted through.
constexpr double TangentShare = 0.15;

// A calculated channel's own axis: 5 % around its values, at least ±1 (or 10 %) when flat.
QCPRange ValueRange(const std::vector<double>& values)
{
    // The first pass is there for its upper end, which sets the least padding of the second: an
    // upper end of 50 gives 5, one of 3 gives 1.
    const QCPRange flat = PaddedSpan(values, 0.05, 0.0);
    return PaddedSpan(values, 0.05, std::max(1.0, std::abs(flat.upper) * 0.1));
}

}  // namespace

void RunViewWindow::buildQuantityControls(QHBoxLayout* buttons, QVBoxLayout* plotColumn)
{
    formulaButton_ = new QPushButton(tr("Rec&henkanal…"), this);
    formulaButton_->setObjectName(QStringLiteral("Formula"));
    formulaButton_->setToolTip(tr("Einen Kanal aus einer Formel über CH1 bis CH4 und t berechnen, oder einen entfernen"));
    formulaButton_->setAutoDefault(false);
    // Counted from the end, so the row must already hold two items, which stay last. In a row of
    // five this button goes in at 3; the next one then finds six and goes in at 4, right after it.
    buttons->insertWidget(buttons->count() - 2, formulaButton_);
    connect(formulaButton_, &QPushButton::clicked, this, &RunViewWindow::openFormula);
    channelsButton_ = new QPushButton(tr("&Sensoren und Einheiten…"), this);
    channelsButton_->setObjectName(QStringLiteral("Channels"));
    channelsButton_->setToolTip(tr("Namen, Einheiten und Umrechnung (Wert = a · U + b) der Kanäle"));
    channelsButton_->setAutoDefault(false);
    buttons->insertWidget(buttons->count() - 2, channelsButton_);
    connect(channelsButton_, &QPushButton::clicked, this, &RunViewWindow::openChannels);

    // Under the readouts, always in sight: not one of the panels that open
    // and close beside or below the plot.
    quantityPanel_ = new QuantityPanel(this);
    plotColumn->addWidget(quantityPanel_);
    connect(quantityPanel_, &QuantityPanel::choiceChanged, this, [this] {
        showCalculus();
        cursorLayer_->replot();
    });
}

void RunViewWindow::buildQuantityItems()
{
    for (int c = 0; c < ViewChannels; ++c)
        channelSeries_[static_cast<std::size_t>(c)] = QuantitySeries(quantities_, run_, c);
    // Both follow the cursors: on the cursors' layer, which repaints alone.
    tangentLine_ = new QCPItemLine(plot_);
    tangentLine_->setObjectName(QStringLiteral("TangentLine"));
    tangentLine_->setLayer(cursorLayer_);
    tangentLine_->setPen(QPen(TangentColour, 2));
    tangentLine_->setSelectable(false);
    tangentLine_->setVisible(false);
    // showValueAxes takes the plot's first ViewChannels graphs for the channels, so this graph has
    // to be added after theirs.
    areaGraph_ = plot_->addGraph(plot_->xAxis, plot_->yAxis);
    areaGraph_->setLayer(cursorLayer_);
    areaGraph_->setPen(Qt::NoPen);
    areaGraph_->setBrush(AreaColour);
    areaGraph_->removeFromLegend();
    areaGraph_->setVisible(false);
    refreshSeriesChoices();
    // Has to follow the items above: each channel restored runs showCalculus, which uses the
    // tangent line and the area graph.
    restoreQuantities();
    showCalculus();
}

void RunViewWindow::restoreQuantities()
{
    if (run_.quantities.isEmpty())
        return;
    const std::optional<RunQuantities> kept = QuantitiesFromBytes(run_.quantities);
    if (!kept)
        return;
    // The conversions go in first, because the formulas below are evaluated over the converted
    // series.
    quantities_.channels = kept->channels;
    for (int c = 0; c < ViewChannels; ++c)
        channelSeries_[static_cast<std::size_t>(c)] = QuantitySeries(quantities_, run_, c);
    showConvertedGraphs();
    refreshSeriesChoices();
    // Each as the user made it; one whose formula no longer reads is left out.
    const auto keepWas = std::exchange(seams_.keepQuantities, nullptr);
    // keepQuantities is empty during this loop, since addCalculatedChannel would otherwise store a
    // half-restored list over the full one. The refusal text it returns is dropped, so a refused
    // channel is simply passed over.
    for (const CalculatedChannel& c : kept->calculated)
        addCalculatedChannel(c, kept->constants);
    quantities_.constants = kept->constants;
    seams_.keepQuantities = keepWas;
    showQuantitiesChanged();
}

void RunViewWindow::openFormula()
{
    auto* dialog = new FormulaDialog(
        quantities_.constants, sep_,
        [this](const CalculatedChannel& c, const std::vector<NamedConstant>& k) { return addCalculatedChannel(c, k); },
        this);
    // Named in the order of calculated_, so the position in the dialog's list is the index to
    // remove. The removal callback below holds a copy, because open() returns at once and this
    // local is gone by the time the user picks.
    auto names = [this] {
        QStringList made;
        for (const Calculated& c : calculated_)
            made << TitleWithUnit(c.channel.name, c.channel.unit);
        return made;
    };
    dialog->offerRemoval(names(), [this, names](int index) {
        removeCalculatedChannel(index);
        return names();
    });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

bool RunViewWindow::removeCalculatedChannel(int index)
{
    if (index < 0 || index >= static_cast<int>(calculated_.size()))
        return false;
    const int series = ViewChannels + index;
    // Done while the channel still exists; afterwards its number would mean the next channel or
    // none.
    if (xSeries_ == series)
        setXSeries(-1);  // back on the time axis, as the user would choose it
    Calculated& gone = calculated_[static_cast<std::size_t>(index)];
    // Nothing is left drawn on the axis that goes.
    if (areaGraph_->valueAxis() == gone.axis)
        areaGraph_->setValueAxis(plot_->yAxis);
    // The tangent's ends may still be on this axis while the line is hidden, so they move to the
    // main axis before it is removed.
    for (QCPItemPosition* end : {tangentLine_->start, tangentLine_->end})
        if (end->valueAxis() == gone.axis)
            end->setAxes(plot_->xAxis, plot_->yAxis);
    plot_->removeGraph(gone.graph);
    plot_->axisRect()->removeAxis(gone.axis);
    // From here on gone no longer refers to the removed channel. Both lists lose the same index to
    // stay in step.
    calculated_.erase(calculated_.begin() + index);
    quantities_.calculated.erase(quantities_.calculated.begin() + index);
    // With the third calculated channel on x, removing the first makes it the second; removing one
    // behind it changes nothing.
    if (xSeries_ > series)
        --xSeries_;  // the same channel, one place up
    refreshSeriesChoices();
    {
        // Entry 0 is the time axis, hence the +1. The blocker keeps the adjusted index from being
        // taken for a choice by the user.
        const QSignalBlocker quiet(xChoice_);
        xChoice_->setCurrentIndex(xSeries_ + 1);
    }
    if (xSeries_ >= 0)
        drawXY();
    showCalculatedNotes();
    if (seams_.keepQuantities)
        seams_.keepQuantities(QuantitiesBytes(quantities_));
    showCalculus();
    showQuantitiesChanged();  // the table, readouts, statistics and the fit
    panelsChanged();
    plot_->replot();
    return true;
}

// Returns an empty text on success, otherwise the reason for the refusal. Up to the assignment to
// quantities_ everything runs on copies, so a refusal leaves the window and the run unchanged.
QString RunViewWindow::addCalculatedChannel(const CalculatedChannel& channel,
                                            const std::vector<NamedConstant>& constants)
{
    for (int s = 0; s < ViewChannels + static_cast<int>(calculated_.size()); ++s)
        if (seriesName(s) == channel.name)
            return tr("Der Name „%1“ ist schon vergeben.").arg(channel.name);
    // The constants are the run's: those already made must still read with them.
    for (const Calculated& c : calculated_) {
        // The new constants replace the old set as a whole: if an existing formula uses g and the
        // new set lacks it, the addition is refused.
        const FormulaProblem problem = CheckFormula(c.channel.formula, constants);
        if (!problem.isNone())
            return tr("Der Rechenkanal „%1“ braucht die Konstanten weiter: %2")
                .arg(c.channel.name, FormulaProblemText(problem));
    }
    RunQuantities with = quantities_;
    with.constants = constants;
    FormulaInputs inputs;
    inputs.t = keys_;
    for (int c = 0; c < ViewChannels; ++c)
        inputs.channels[static_cast<std::size_t>(c)] = channelSeries_[static_cast<std::size_t>(c)];
    inputs.constants = constants;
    // The inputs hold the measured channels, the time and the constants but no calculated channel,
    // so formulas cannot build on one another and may be evaluated or removed in any order.
    FormulaSeries series = EvaluateFormula(channel.formula, inputs, channel.derivativePoints);
    if (!series.problem.isNone())
        return FormulaProblemText(series.problem);

    with.calculated.push_back(channel);
    // The run's journal holds what fits its entries, and no more.
    if (QuantitiesBytes(with).size() > MaxJournalQuantities)
        return tr("Für diese Messung sind es zu viele oder zu lange Rechenkanäle; bitte einen entfernen oder "
                  "kürzer fassen.");
    quantities_ = with;
    Calculated made;
    made.channel = channel;
    made.series = std::move(series);
    // The decimals are settled here; fillCalculated renews the values but not this count.
    made.decimals = SeriesDecimals(made.series.values);
    made.axis = plot_->axisRect()->addAxis(QCPAxis::atRight);
    made.axis->setLabel(TitleWithUnit(channel.name, channel.unit));
    // The new channel is not in the list yet, so size() is its index; the fifth takes the first
    // colour again.
    made.axis->setTickLabelColor(CalculatedColours[calculated_.size() % 4]);
    made.axis->setLabelColor(CalculatedColours[calculated_.size() % 4]);
    made.axis->setNumberFormat(QStringLiteral("g"));
    made.graph = plot_->addGraph(plot_->xAxis, made.axis);
    made.graph->setName(TitleWithUnit(channel.name, channel.unit));
    made.graph->setPen(QPen(CalculatedColours[calculated_.size() % 4], 1));
    made.graph->setAntialiased(false);
    calculated_.push_back(std::move(made));
    showCalculatedSeries(calculated_.back());
    showCalculatedNotes();

    refreshSeriesChoices();
    if (xSeries_ >= 0)
        drawXY();
    if (seams_.keepQuantities)
        seams_.keepQuantities(QuantitiesBytes(quantities_));
    showCalculus();
    showQuantitiesChanged();
    panelsChanged();
    plot_->replot();
    return {};
}

// Evaluates every formula again over all records, not just the new ones. The caller has to renew
// keys_ and channelSeries_ first, as showGrowth does.
void RunViewWindow::fillCalculated()
{
    // Times (t, ableitung, integral) follow the time axis shown.
    FormulaInputs inputs;
    inputs.t = keys_;
    for (int c = 0; c < ViewChannels; ++c)
        inputs.channels[static_cast<std::size_t>(c)] = channelSeries_[static_cast<std::size_t>(c)];
    inputs.constants = quantities_.constants;
    for (Calculated& c : calculated_) {
        c.series = EvaluateFormula(c.channel.formula, inputs, c.channel.derivativePoints);
        showCalculatedSeries(c);
    }
    showCalculatedNotes();
    showConvertedGraphs();
    showQuantityColumns();
}

void RunViewWindow::showCalculatedSeries(Calculated& c)
{
    const QVector<double> keys(keys_.begin(), keys_.end());
    const QVector<double> values(c.series.values.begin(), c.series.values.end());
    // The last argument tells QCustomPlot that the keys are already ascending, so it does not sort
    // them.
    c.graph->setData(keys, values, true);
    c.axis->setRange(ValueRange(c.series.values));
}

void RunViewWindow::showCalculatedNotes()
{
    QStringList notes;
    for (const Calculated& c : calculated_) {
        const QString sentence = NoValueSentence(c.series);
        if (!sentence.isEmpty())
            notes << c.channel.name + QStringLiteral(": ") + sentence;
    }
    quantityPanel_->showNotes(notes.join(QLatin1Char('\n')));
}

// The index is not checked, and the reference is good only until channels are added, removed or
// evaluated again.
const std::vector<double>& RunViewWindow::calculatedValues(int index) const
{
    return calculated_[static_cast<std::size_t>(index)].series.values;
}

QCPGraph* RunViewWindow::calculatedGraph(int index) const
{
    return calculated_[static_cast<std::size_t>(index)].graph;
}

const std::vector<double>& RunViewWindow::seriesValues(int series) const
{
    if (series < ViewChannels)
        return channelSeries_[static_cast<std::size_t>(series)];
    return calculated_[static_cast<std::size_t>(series - ViewChannels)].series.values;
}

QCPAxis* RunViewWindow::seriesAxis(int series) const
{
    if (series < ViewChannels)
        return convertedAxes_[std::size_t(series)] ? convertedAxes_[std::size_t(series)] : valueAxisOf(series);
    return calculated_[std::size_t(series - ViewChannels)].axis;
}

QString RunViewWindow::seriesName(int series) const
{
    return series < ViewChannels ? QuantityName(quantities_, run_, series)
                                 : calculated_[std::size_t(series - ViewChannels)].channel.name;
}

QString RunViewWindow::seriesUnit(int series) const
{
    return series < ViewChannels ? QuantityUnit(quantities_, run_, series)
                                 : calculated_[std::size_t(series - ViewChannels)].channel.unit;
}

void RunViewWindow::showCalculatedReadout()
{
    // The converted channels read in the readout line above, with the others.
    if (calculated_.empty() || cursor_ < 0) {
        quantityPanel_->showValues({});
        return;
    }
    QStringList parts;
    // cursor_ indexes the values directly, so each series must reach as far as the records;
    // showGrowth therefore fills the calculated channels before it moves the cursor on.
    for (const Calculated& c : calculated_)
        parts << QuantityValueText(c.channel.name, c.series.values[static_cast<std::size_t>(cursor_)], c.decimals,
                                   c.channel.unit, sep_);
    quantityPanel_->showValues(tr("Am Cursor (Datensatz %1): ").arg(cursor_ + 1) + parts.join(Gap));
}

void RunViewWindow::showCalculus()
{
    showCalculatedReadout();
    // The panel's number may point past the end once a channel is gone; clamped, it falls to the
    // last series, and a negative one to 0.
    const int series = std::clamp(quantityPanel_->series(), 0, ViewChannels + int(calculated_.size()) - 1);
    const std::vector<double>& values = seriesValues(series);
    CalculusSubject subject;
    subject.name = seriesName(series);
    subject.unit = seriesUnit(series);
    subject.xName = xSeries_ >= 0 ? seriesName(xSeries_) : QStringLiteral("t");
    subject.xUnit = xSeries_ >= 0 ? seriesUnit(xSeries_) : QStringLiteral("s");
    subject.xDecimals = xSeries_ >= 0 ? SeriesDecimals(seriesValues(xSeries_)) + 1 : TimeDecimals(run_, axis_);
    const std::vector<double>& x = calculusX();

    const int at = quantityPanel_->tangentAtFixed() ? fixed_ : cursor_;
    tangent_ = {};
    if (quantityPanel_->tangentOn() && at >= 0) {
        tangent_ = TangentAt(x, values, at, quantityPanel_->tangentPoints());
        quantityPanel_->showTangent(TangentText(tangent_, subject, sep_));
    } else {
        quantityPanel_->showTangent(quantityPanel_->tangentOn()
                                        ? tr("Tangente: den Cursor auf den Verlauf stellen.")
                                        : QString());
    }
    tangentLine_->setVisible(tangent_.valid);
    if (tangent_.valid) {
        // Half the length drawn: a fit over 2 s with 20 s on screen gives max(1, 3) = 3 on each
        // side of x0; with 4 s on screen the fit's own 1 wins over 0.6.
        const double half = std::max(0.5 * (tangent_.xTo - tangent_.xFrom), TangentShare * (shownTo() - shownFrom()));
        QCPAxis* axis = seriesAxis(series);
        // Axes before coordinates: the numbers are read on the axes set here, and the series may
        // have changed since the last call.
        tangentLine_->start->setAxes(plot_->xAxis, axis);
        tangentLine_->end->setAxes(plot_->xAxis, axis);
        const double x1 = tangent_.x0 - half;
        const double x2 = tangent_.x0 + half;
        // The intercept belongs to x = 0, not to x0: slope 2, intercept 1, x0 5 and half 3 give
        // ends at (2, 5) and (8, 17).
        tangentLine_->start->setCoords(x1, tangent_.intercept + tangent_.slope * x1);
        tangentLine_->end->setCoords(x2, tangent_.intercept + tangent_.slope * x2);
    }

    area_ = {};
    const bool two = fixed_ >= 0 && cursor_ >= 0;
    if (quantityPanel_->areaOn() && two) {
        area_ = AreaBetween(x, values, fixed_, cursor_);
        quantityPanel_->showArea(AreaText(area_, subject, sep_));
        // The cursors may stand in either order: with the fixed one at 7 and the other at 3,
        // records 3 to 7 are shaded, five points.
        const int first = std::min(fixed_, cursor_);
        const int last = std::max(fixed_, cursor_);
        QVector<double> keys, shaded;
        keys.reserve(last - first + 1);
        shaded.reserve(last - first + 1);
        for (int i = first; i <= last; ++i) {
            keys << x[static_cast<std::size_t>(i)];
            shaded << values[static_cast<std::size_t>(i)];
        }
        areaGraph_->setValueAxis(seriesAxis(series));
        areaGraph_->setData(keys, shaded, xSeries_ < 0);  // in XY x may go back: sorted for the shading
    } else {
        quantityPanel_->showArea(quantityPanel_->areaOn()
                                     ? tr("Fläche: mit einem Klick den festen Cursor setzen, dann den beweglichen "
                                          "an das andere Ende.")
                                     : QString());
    }
    areaGraph_->setVisible(area_.valid);
}

std::vector<CsvColumn> RunViewWindow::calculatedColumns() const
{
    std::vector<CsvColumn> columns = QuantityCsvColumns(quantities_, run_);
    // Calculated channels over the planned times, as the file's time column.
    FormulaInputs inputs;
    // Evaluated anew rather than taken from the window: with the measured axis on screen, c.series
    // was calculated over other times, and a derivative or integral would not match the file's
    // time column.
    inputs.t = AxisSeconds(run_, TimeAxis::Planned);
    for (int c = 0; c < ViewChannels; ++c)
        inputs.channels[static_cast<std::size_t>(c)] = channelSeries_[static_cast<std::size_t>(c)];
    inputs.constants = quantities_.constants;
    for (const Calculated& c : calculated_) {
        const FormulaSeries planned = EvaluateFormula(c.channel.formula, inputs, c.channel.derivativePoints);
        columns.push_back({TitleWithUnit(c.channel.name, c.channel.unit), planned.values, c.decimals + 1});
    }
    return columns;
}

}  // namespace lumetra
