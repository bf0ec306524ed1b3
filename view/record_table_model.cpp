/*
 * Presents the window's run to Qt's views. Cells are computed on request from the run itself,
 * while rows_ and unit_ hold what the views were last told. Because the run changes in place
 * behind the pointer, followRun() compares it with these two to choose between a reset and
 * inserted rows. Records added to the run stay unseen until that call.
 */
#include "record_table_model.h"

#include <QColor>

#include <algorithm>
#include <set>

namespace lumetra {

namespace {
const QColor MarkedRowColour(255, 236, 179);
const QString NoValue = QStringLiteral("–");
}  // namespace

RecordTableModel::RecordTableModel(QChar decimalSeparator, QObject* parent)
    : QAbstractTableModel(parent), sep_(decimalSeparator)
{
}

void RecordTableModel::setRun(const ViewedRun* run)
{
    // Row count and columns change between begin and end, as Qt requires. A reset makes views drop
    // their selection and current cell, which is why the other methods avoid it where they can.
    beginResetModel();
    run_ = run;
    columns_ = run ? RecordColumns(*run, extra_) : std::vector<RecordColumn>{};
    rows_ = run ? run->count() : 0;
    unit_ = run ? run->unit : Unit::Volt;
    endResetModel();
}

void RecordTableModel::setExtraColumns(std::vector<RecordColumn> extra)
{
    // Cell functions cannot be compared, so title and alignment stand for the column. The
    // four-iterator form also returns false for lists of different length.
    const bool sameColumns = std::equal(extra.begin(), extra.end(), extra_.begin(), extra_.end(),
                                        [](const RecordColumn& a, const RecordColumn& b) {
                                            return a.title == b.title && a.numeric == b.numeric;
                                        });
    extra_ = std::move(extra);
    if (!run_ || !sameColumns) {
        setRun(run_);
        return;
    }
    // The same columns with new values (a run that grew): the table keeps its place.
    columns_ = RecordColumns(*run_, extra_);
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void RecordTableModel::followRun()
{
    if (!run_)
        return;
    const int now = run_->count();
    // Removed records cannot be reported as rows added at the end, and another unit changes titles
    // and decimals captured in the columns; both need the columns rebuilt.
    if (now < rows_ || run_->unit != unit_) {
        setRun(run_);
        return;
    }
    if (now > rows_) {
        // The last row is inclusive: growing from 10 to 13 records inserts rows 10 to 12. rows_
        // must change only after this call.
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    }
    // Markers and replies may have changed on rows already shown.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

int RecordTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    if (!run_ || !index.isValid() || index.row() >= rows_ || index.column() >= columnCount())
        return {};
    const RecordColumn& column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const QString text = column.cell(*run_, index.row(), sep_);
        // The dash marks a missing number on screen; text columns such as the markers stay blank.
        // copyText() takes the cells directly, so a copied table has empty cells there.
        return text.isEmpty() && column.numeric ? NoValue : text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment((column.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        if (IsMarked(*run_, index.row()))
            return MarkedRowColour;
        return {};
    case Qt::ToolTipRole:
        if (IsMarked(*run_, index.row()))
            return tr("Markierung: %1").arg(MarkerTextAt(*run_, index.row()));
        return {};
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[static_cast<std::size_t>(section)].title;
}

QString RecordTableModel::copyText(const QModelIndexList& cells) const
{
    if (!run_ || cells.isEmpty())
        return {};
    // Sets drop duplicates and sort, so the order of selecting does not matter. Selecting (row 2,
    // column 1) and (row 5, column 3) copies rows 2 and 5 with columns 1 and 3: four cells,
    // without the rows between.
    std::set<int> rows;
    std::set<int> columns;
    for (const QModelIndex& cell : cells) {
        if (cell.row() < rows_ && cell.column() < columnCount()) {
            rows.insert(cell.row());
            columns.insert(cell.column());
        }
    }
    return TabSeparatedCells(*run_, columns_, {rows.begin(), rows.end()}, {columns.begin(), columns.end()}, sep_);
}

}  // namespace lumetra
