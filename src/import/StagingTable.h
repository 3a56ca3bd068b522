#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class QCollator;

// The text grid of the import page: row 0 is the header, data rows follow from 1.
// Cells are addressed (column, row) from 0; a cell outside the grid, or never set,
// reads as an empty text. Each row keeps its cells in one string, so a file of
// 100,000 lines costs a few tens of megabytes and rows move without copying text.
class StagingTable
{
public:
    // The grid of a fresh page: 16 columns, the header and one empty data row.
    StagingTable();
    StagingTable(int columns, int rows);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    int dataRowCount() const { return rowCount() > 0 ? rowCount() - 1 : 0; }

    QString cell(int column, int row) const;
    QStringView cellView(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Replaces a whole row; widens the grid when it has more cells than columns.
    void setRow(int row, const QStringList &cells);
    QStringList row(int row) const;

    // Rows or columns added are empty; rows or columns taken away lose their text.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    void removeFirstColumn();
    // Empties every cell, header included; the counts stay.
    void clearCells();
    // Writes "1", "2", ... into the header cells.
    void numberHeader();

    // Orders the data rows by the text of `column`, ascending under `collator`;
    // the header never moves and rows of equal text keep their order. Returns, for
    // each data row in its new place (from 0), the place it came from.
    std::vector<int> sortRows(int column, const QCollator &collator);

private:
    struct Row
    {
        QString text;            // the cells one after the other
        std::vector<int> ends;   // where each stored cell ends in text
    };

    static QStringView cellOf(const Row &r, int column);
    static void truncate(Row &r, int cells);

    std::vector<Row> m_rows;
    int m_columns = 0;
};
