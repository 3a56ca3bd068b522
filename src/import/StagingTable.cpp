/*
 * Stores the grid row by row: each row is one string of its cells run together, plus the end
 * offset of every stored cell. A row may store fewer cells than the grid has columns, and the
 * missing ones read as empty. setCell and setRow keep text and offsets in step, while truncate and
 * removeFirstColumn cut both. sortRows moves whole Row values, so rows change places without
 * copying text. The column count is kept apart from the rows and changes only through the setters.
 */
#include "import/StagingTable.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

StagingTable::StagingTable()
    : StagingTable(16, 2)
{
}

StagingTable::StagingTable(int columns, int rows)
    : m_rows(size_t(std::max(rows, 0))), m_columns(std::max(columns, 0))
{
}

QStringView StagingTable::cellOf(const Row &r, int column)
{
    if (column < 0 || column >= int(r.ends.size()))
        return {};
    // Cell c spans from the end of cell c-1 to its own end: text "abxyz" with ends {2,2,5} gives
    // "ab", "" and "xyz".
    const int begin = column == 0 ? 0 : r.ends[size_t(column) - 1];
    return QStringView(r.text).mid(begin, r.ends[size_t(column)] - begin);
}

QStringView StagingTable::cellView(int column, int row) const
{
    // Negative columns are rejected in cellOf.
    if (row < 0 || row >= rowCount() || column >= m_columns)
        return {};
    return cellOf(m_rows[size_t(row)], column);
}

QString StagingTable::cell(int column, int row) const
{
    return cellView(column, row).toString();
}

void StagingTable::truncate(Row &r, int cells)
{
    // A row that already stores no more than cells cells is left untouched.
    if (int(r.ends.size()) <= cells)
        return;
    r.ends.resize(size_t(cells));
    // After the resize, the last remaining end marks where the kept text stops.
    r.text.truncate(cells == 0 ? 0 : r.ends.back());
}

void StagingTable::setCell(int column, int row, const QString &text)
{
    if (column < 0 || row < 0)
        return;
    // Writing beyond the grid grows it to reach the cell.
    if (row >= rowCount())
        setRowCount(row + 1);
    if (column >= m_columns)
        m_columns = column + 1;
    Row &r = m_rows[size_t(row)];
    const int stored = int(r.ends.size());
    if (column >= stored) {
        // Cells arrive left to right while a file is read: append without rebuilding.
        if (text.isEmpty())
            return;
        const int end = r.text.size();
        // Cells skipped on the way are stored as empty: ends {3} with text "abc", after column 3
        // is set to "xy", become ends {3,3,3,5} with text "abcxy".
        r.ends.resize(size_t(column), end);
        r.text += text;
        r.ends.push_back(r.text.size());
        return;
    }
    const int begin = column == 0 ? 0 : r.ends[size_t(column) - 1];
    const int oldLength = r.ends[size_t(column)] - begin;
    r.text.replace(begin, oldLength, text);
    // Every end from this cell on moves by the change in length: replacing "ab" with "abcd" in the
    // first cell adds 2 to each end.
    const int shift = int(text.size()) - oldLength;
    for (size_t c = size_t(column); c < r.ends.size(); ++c)
        r.ends[c] += shift;
}

void StagingTable::setRow(int row, const QStringList &cells)
{
    if (row < 0)
        return;
    if (row >= rowCount())
        setRowCount(row + 1);
    // Columns grow to fit the row but never shrink here.
    m_columns = std::max(m_columns, int(cells.size()));
    Row &r = m_rows[size_t(row)];
    r.text.clear();
    r.ends.clear();
    qsizetype length = 0;
    for (const QString &c : cells)
        length += c.size();
    r.text.reserve(length);
    r.ends.reserve(size_t(cells.size()));
    for (const QString &c : cells) {
        r.text += c;
        r.ends.push_back(r.text.size());
    }
}

QStringList StagingTable::row(int row) const
{
    QStringList cells;
    // Always returns m_columns cells, with unstored ones as empty text.
    for (int c = 0; c < m_columns; ++c)
        cells << cell(c, row);
    return cells;
}

void StagingTable::setRowCount(int rows)
{
    m_rows.resize(size_t(std::max(rows, 0)));
}

void StagingTable::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    // Growing needs no change to the rows: the new cells are simply not stored.
    if (columns < m_columns) {
        for (Row &r : m_rows)
            truncate(r, columns);
    }
    m_columns = columns;
}

void StagingTable::removeFirstColumn()
{
    if (m_columns == 0)
        return;
    for (Row &r : m_rows) {
        // A row that stores no cells needs no change.
        if (r.ends.empty())
            continue;
        // Removing the first cell's text shifts every later end left by that cell's length.
        const int first = r.ends.front();
        r.text.remove(0, first);
        r.ends.erase(r.ends.begin());
        for (int &e : r.ends)
            e -= first;
    }
    --m_columns;
}

void StagingTable::clearCells()
{
    for (Row &r : m_rows) {
        r.text.clear();
        r.ends.clear();
    }
}

void StagingTable::numberHeader()
{
    // An empty grid first gets a header row to write into.
    if (m_rows.empty())
        m_rows.resize(1);
    QStringList numbers;
    for (int c = 0; c < m_columns; ++c)
        numbers << QString::number(c + 1);
    setRow(0, numbers);
}

std::vector<int> StagingTable::sortRows(int column, const QCollator &collator)
{
    // When there is nothing to sort, the identity mapping over the data rows is still returned, so
    // callers can always invert it.
    if (rowCount() < 2 || column < 0 || column >= m_columns) {
        std::vector<int> same(static_cast<size_t>(dataRowCount()));
        std::iota(same.begin(), same.end(), 0);
        return same;
    }
    // One key per row, compared many times: far cheaper than collating texts pairwise.
    const size_t n = m_rows.size() - 1;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i)
        keys.push_back(collator.sortKey(cellOf(m_rows[i + 1], column).toString()));
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    // The header moves first, then the data rows in sorted order; stable_sort keeps rows with
    // equal keys in their old order.
    sorted.push_back(std::move(m_rows[0]));
    for (int i : order)
        sorted.push_back(std::move(m_rows[size_t(i) + 1]));
    m_rows.swap(sorted);
    return order;
}
