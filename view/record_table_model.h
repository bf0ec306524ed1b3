#pragma once
// The records of the run shown as a table model: one row per record, the
// columns of record_columns.h. It reads the window's run where it lies (no
// copy of its records); the run may grow while it is shown (followRun()).

#include "record_columns.h"
#include "viewed_run.h"

#include <QAbstractTableModel>

namespace lumetra {

class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordTableModel(QChar decimalSeparator, QObject* parent = nullptr);

    // The run whose records are shown; it must outlive its showing here.
    // nullptr shows none.
    void setRun(const ViewedRun* run);
    // The run shown grew (more records) or was replaced in place: new rows
    // come as inserted, anything else resets the table.
    void followRun();
    // Columns after the run's channels (RecordColumns): its channels in
    // their quantities and the calculated ones. The table is shown anew
    // unless only their values changed.
    void setExtraColumns(std::vector<RecordColumn> extra);

    const std::vector<RecordColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The selected cells as tab-separated text, over the rows and columns
    // they span (TabSeparatedCells).
    QString copyText(const QModelIndexList& cells) const;

private:
    const ViewedRun* run_ = nullptr;
    QChar sep_;
    std::vector<RecordColumn> extra_;
    std::vector<RecordColumn> columns_;
    int rows_ = 0;
    Unit unit_ = Unit::Volt;
};

}  // namespace lumetra
