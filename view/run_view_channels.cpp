// The run view's channels as quantities ("&Sensoren und Einheiten…"): a
// channel with a name, unit or conversion of its own gets its converted trace
// on an axis of its own beside the readouts' volts; formulas, tangent, area,
// XY and the export take its converted values.
#include "run_view_window.h"

#include "channels_dialog.h"
#include "quantities_bytes.h"
#include "run_quantities.h"
#include "run_view_style.h"

#include <QCheckBox>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace lumetra {

void RunViewWindow::openChannels()
{
    auto* dialog = new ChannelsDialog(
        quantities_.channels, sep_,
        [this](const std::array<ChannelQuantity, ConvertedChannels>& c) { setChannelQuantities(c); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void RunViewWindow::setChannelQuantities(const std::array<ChannelQuantity, ViewChannels>& channels)
{
    quantities_.channels = channels;
    for (int c = 0; c < ViewChannels; ++c)
        channelSeries_[static_cast<std::size_t>(c)] = QuantitySeries(quantities_, run_, c);
    fillCalculated();  // the formulas read the converted channels
    refreshSeriesChoices();
    if (xSeries_ >= 0)
        drawXY();
    showCalculus();
    showQuantitiesChanged();
    if (seams_.keepQuantities)
        seams_.keepQuantities(QuantitiesBytes(quantities_));
    plot_->replot();
}

void RunViewWindow::showConvertedGraphs()
{
    for (int c = 0; c < ViewChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const ChannelQuantity& q = quantities_.channels[k];
        if (q.isPlain()) {
            if (convertedGraphs_[k]) {
                plot_->removeGraph(convertedGraphs_[k]);
                plot_->axisRect()->removeAxis(convertedAxes_[k]);
                convertedGraphs_[k] = nullptr;
                convertedAxes_[k] = nullptr;
            }
            continue;
        }
        if (!convertedGraphs_[k]) {
            convertedAxes_[k] = plot_->axisRect()->addAxis(QCPAxis::atRight);
            convertedAxes_[k]->setNumberFormat(QStringLiteral("g"));
            convertedGraphs_[k] = plot_->addGraph(plot_->xAxis, convertedAxes_[k]);
            convertedGraphs_[k]->setAntialiased(false);
            // The converted trace dashed, in its channel's colour.
            convertedGraphs_[k]->setPen(QPen(ChannelColours[c], 1, Qt::DashLine));
            convertedAxes_[k]->setLabelColor(ChannelColours[c]);
            convertedAxes_[k]->setTickLabelColor(ChannelColours[c]);
        }
        const QString title = QuantityName(quantities_, run_, c) + QStringLiteral(" [") +
                              QuantityUnit(quantities_, run_, c) + QLatin1Char(']');
        convertedAxes_[k]->setLabel(title);
        convertedGraphs_[k]->setName(title);
        const std::vector<double>& values = channelSeries_[k];
        convertedGraphs_[k]->setData(QVector<double>(keys_.begin(), keys_.end()),
                                     QVector<double>(values.begin(), values.end()), true);
        // Its axis spans the channel's whole range, as the volts' axis does.
        const double lo = Converted(q, 0.0);
        const double hi = Converted(q, FullScale(run_, c) * 1.02);
        convertedAxes_[k]->setRange(std::min(lo, hi), std::max(lo, hi));
        convertedGraphs_[k]->setVisible(xSeries_ < 0 && channelBoxes_[k]->isChecked());
    }
}

}  // namespace lumetra
