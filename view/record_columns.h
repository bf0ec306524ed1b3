#pragma once
// The columns of the records' table and of the lab sheet: each one a title
// and one function that writes a record's cell, so that a new column (a
// channel of its own, a calculated one) joins by adding an entry. Cells hold
// bare numbers with the decimal separator given; the unit stands in the
// title. An empty cell means no value (no whole reply, no time of its own).

#include "channel_quantities.h"
#include "viewed_run.h"

#include <QChar>
#include <QString>

#include <functional>
#include <vector>

namespace lumetra {

struct RecordColumn {
    QString title;   // "CH1 [V]"
    bool numeric = true;
    // Record i's cell (0-based).
    std::function<QString(const ViewedRun& run, int i, QChar sep)> cell;
};

// Datensatz, geplant [s], gemessen [s], CH1..CH4 in the run's units,
// then `extra` (channels in their quantities, calculated ones), vollständig,
// Markierung.
std::vector<RecordColumn> RecordColumns(const ViewedRun& run, const std::vector<RecordColumn>& extra = {});

// A channel in its quantity: "Temperatur [°C]", a · U + b with `decimals`,
// empty without a whole reply.
RecordColumn QuantityColumn(int channel, const QString& title, const ChannelQuantity& quantity, int decimals);
// A series of values over the records (a calculated channel), empty where
// it has none (NaN, or past its end).
RecordColumn SeriesColumn(const QString& title, std::vector<double> values, int decimals);

// The texts of the markers on record i (0-based), joined; empty when none.
// A marker without a text reads "(markiert)".
QString MarkerTextAt(const ViewedRun& run, int i);
bool IsMarked(const ViewedRun& run, int i);

// Cells as a spreadsheet takes them from the clipboard: the titles of the
// columns, then one line per row, tabs between the cells, "\n" after each
// line. Rows and columns (indices into `columns`) in the order given.
QString TabSeparatedCells(const ViewedRun& run, const std::vector<RecordColumn>& columns,
                          const std::vector<int>& rows, const std::vector<int>& columnIndices, QChar sep);

}  // namespace lumetra
