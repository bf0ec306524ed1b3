#pragma once
// The table of the run's records in the run view: a QTableView over
// RecordTableModel, the current row in step with the view's cursor both
// ways, the selection copied (Ctrl+C, "&Kopieren" in its context menu) as
// tab-separated text with the regional decimal separator.

#include <QTableView>

namespace lumetra {

class RecordTableModel;

class RecordTableView : public QTableView {
    Q_OBJECT
public:
    explicit RecordTableView(RecordTableModel* model, QWidget* parent = nullptr);

    // Scrolls to record `row` (0-based) and makes it the current row, without
    // recordChosen; -1 does nothing.
    void showRecord(int row);
    // Puts the selection (else the current cell) on the clipboard.
    void copySelection();

signals:
    // The user moved the current row (keys, click).
    void recordChosen(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    RecordTableModel* model_;
    bool showing_ = false;
};

}  // namespace lumetra
