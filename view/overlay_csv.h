#pragma once
// Runs laid over each other as one CSV file: a common time column (every
// time at which some run has a record, on the axis shown, offsets applied),
// then the four channels of each run in the units shown, with an empty cell
// where a run has no record at that time or the record holds no whole reply.
// UTF-8 with a byte-order mark and CR LF, in either convention of
// csv_export.h.

#include "csv_export.h"
#include "run_values.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumetra {

struct OverlayCsvRun {
    const ViewedRun* run = nullptr;
    const std::vector<double>* keys = nullptr;  // AlignedSeconds on the axis shown
    QString name;                               // "1", "2", ...
};

// "Zeit [s];Messung 1 CH1 [V];...;Messung 2 CH4 [V]"
QByteArray OverlayCsvHeading(const std::vector<OverlayCsvRun>& runs, Unit shownUnit, CsvConvention convention);
QByteArray OverlayCsvBytes(const std::vector<OverlayCsvRun>& runs, TimeAxis axis, Unit shownUnit,
                           CsvConvention convention, QChar regionalSeparator);
Outcome WriteOverlayCsv(const QString& path, const std::vector<OverlayCsvRun>& runs, TimeAxis axis,
                        Unit shownUnit, CsvConvention convention, QChar regionalSeparator);

}  // namespace lumetra
