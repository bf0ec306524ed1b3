// The run view's table of the records ("Tabe&lle"): shown beside or below
// the plot, its current row in step with the cursor, with a column for each
// channel in its quantity and each calculated channel; and what else follows
// the quantities when they change.
#include "run_view_window.h"

#include "fit_panel.h"
#include "record_table_model.h"
#include "record_table_view.h"
#include "run_quantities.h"
#include "series_span.h"

#include <QPushButton>

namespace lumetra {

void RunViewWindow::showTable(bool shown)
{
    if (tableButton_->isChecked() != shown)
        tableButton_->setChecked(shown);  // comes back here through toggled
    if (table_->isHidden() != shown)
        return;
    table_->setVisible(shown);
    panelsChanged();
    if (shown && cursor_ >= 0)
        table_->showRecord(cursor_);
}

void RunViewWindow::showQuantityColumns()
{
    std::vector<RecordColumn> extra;
    for (int c = 0; c < ViewChannels; ++c) {
        const ChannelQuantity& q = quantities_.channels[static_cast<std::size_t>(c)];
        if (!q.isPlain())
            extra.push_back(QuantityColumn(c, TitleWithUnit(seriesName(c), seriesUnit(c)), q,
                                           QuantityDecimals(quantities_, run_, c)));
    }
    for (const Calculated& c : calculated_)
        extra.push_back(SeriesColumn(TitleWithUnit(c.channel.name, c.channel.unit), c.series.values, c.decimals));
    tableModel_->setExtraColumns(std::move(extra));
    if (!table_->isHidden() && cursor_ >= 0)
        table_->showRecord(cursor_);
}

void RunViewWindow::showQuantitiesChanged()
{
    showQuantityColumns();
    showReadout();
    showStatistics();
    updateDifference();
    showCompareReadout();
    if (!fitPanel_->isHidden())
        fitNow();
}

}  // namespace lumetra
