/*
 * Exposes a StagingTable to Qt views. Whole-grid changes go through setTable or modify, each
 * wrapped in a model reset. Sorting reorders rows in place and moves persistent indexes to the
 * rows' new places between layoutAboutToBeChanged and layoutChanged.
 */
#include "import/StagingModel.h"

#include "import/ImportFileLoader.h"

StagingModel::StagingModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // sortByColumn ignores letter case when it orders rows.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void StagingModel::setTable(StagingTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

void StagingModel::modify(const std::function<void(StagingTable &)> &change)
{
    beginResetModel();
    try {
        // endResetModel runs on both paths, so every begin is paired with an end even when change
        // throws.
        change(m_table);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void StagingModel::load(const QString &path, const LoadProgress &progress)
{
    // The reader works on a copy, so the views never see a half-read grid while the
    // progress hook lets the window repaint.
    StagingTable next = m_table;
    try {
        ImportFileLoader::load(path, next, progress);
    } catch (...) {
        // The copy is installed even on failure, matching what a failed read leaves; the error
        // then goes on.
        setTable(std::move(next));
        throw;
    }
    setTable(std::move(next));
}

void StagingModel::clearCells()
{
    modify([](StagingTable &t) { t.clearCells(); });
}

void StagingModel::sortByColumn(int column)
{
    // An out-of-range column does nothing and emits no layout signals.
    if (column < 0 || column >= m_table.columnCount())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> order = m_table.sortRows(column, m_collator);
    // Selections and the current cell follow their rows to the new places.
    std::vector<int> newPlace(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newPlace[size_t(order[i])] = int(i);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &i : before)
        after << index(newPlace[size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int StagingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.dataRowCount();
}

int StagingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant StagingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Model row 0 reads grid row 1, skipping the header.
    return m_table.cell(index.column(), index.row() + 1);
}

QVariant StagingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.cell(section, 0);
    // Vertical headers number the data rows from 1.
    return section + 1;
}

// The requested order is ignored: sorting is always ascending.
void StagingModel::sort(int column, Qt::SortOrder)
{
    sortByColumn(column);
}
