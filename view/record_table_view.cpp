/*
 * Shows the record model as a read-only table, copies selected cells and keeps the current row in
 * step with the rest of the view. The row moves both ways: showRecord() sets it from outside, and
 * recordChosen reports a move made in the table. The flag showing_ separates the two, so that a
 * row set from outside is not reported back.
 */
#include "record_table_view.h"

#include "record_table_model.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

namespace lumetra {

RecordTableView::RecordTableView(RecordTableModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    setObjectName(QStringLiteral("RecordTable"));
    setAccessibleName(tr("Tabelle der Datensätze"));
    // Must come before any use of selectionModel(), which is created for the model set here.
    setModel(model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Rows of one height: 32000 of them scroll without measuring each.
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* copy = new QAction(tr("&Kopieren"), this);
    copy->setObjectName(QStringLiteral("CopyRecords"));
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut acts while the table itself has the focus, leaving Ctrl+C to other widgets such
    // as text fields.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &RecordTableView::copySelection);
    addAction(copy);
    // Builds the context menu from the widget's actions, so the copy action added above appears
    // there too.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void RecordTableView::showRecord(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    showing_ = true;
    // Keeps the current column, so following a record does not scroll the table sideways to the
    // first one.
    const QModelIndex at = model_->index(row, currentIndex().isValid() ? currentIndex().column() : 0);
    // Calls currentChanged() before it returns, hence the flag around it.
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    scrollTo(at, QAbstractItemView::EnsureVisible);
    showing_ = false;
}

void RecordTableView::copySelection()
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    // After moving without selecting, the current cell is copied instead.
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    const QString text = model_->copyText(cells);
    // An empty result leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void RecordTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moving sideways within a record is not a new choice. An invalid previous index has row -1,
    // so the first cell entered is reported.
    if (!showing_ && current.isValid() && current.row() != previous.row())
        emit recordChosen(current.row());
}

}  // namespace lumetra
