#pragma once

#include "data/FieldDef.h"

#include <QVariant>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Compact storage for the fetched rows of a dataset: one 8-byte cell per value,
// text kept as UTF-8 in a shared arena. A hundred thousand members fit in well
// under a hundred megabytes, where a QVariant per value would take several times that.
// Rows are addressed by a physical index that never changes while the store lives;
// deleted rows simply stop being referenced by the dataset.
class RowStore
{
public:
    void reset(const QVector<FieldType> &types);
    void clear();

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_types.size()); }
    FieldType type(int column) const { return m_types[size_t(column)]; }

    int appendRow(); // all cells null
    // Room for `rows` rows and `textBytes` of text, so a large result is not copied while it grows.
    void reserve(int rows, size_t textBytes = 0);

    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    void setNull(int row, int column);
    void setText(int row, int column, std::string_view utf8);
    void setText(int row, int column, QStringView text);
    void setInteger(int row, int column, qint64 value);

    // The cell as UTF-8 text for comparisons; numbers and dates are written into
    // `scratch` first. Nothing for null.
    std::optional<std::string_view> text(int row, int column, std::string &scratch) const;
    // Text cells only: no conversion, no copy.
    std::optional<std::string_view> rawText(int row, int column) const;
    qint64 integer(int row, int column) const;

    // Sorts `rows` by one column: null first, text by character code, numbers and dates by
    // value. Rows with equal values keep their order, ascending and descending alike.
    void sortRows(std::vector<int> &rows, int column, bool descending) const;

    size_t arenaBytes() const { return m_arena.size(); }

private:
    static constexpr quint64 kNullText = 0xFFFFFFull;
    quint64 &cell(int row, int column) { return m_cells[size_t(column)][size_t(row)]; }
    quint64 cell(int row, int column) const { return m_cells[size_t(column)][size_t(row)]; }
    bool isTextColumn(int column) const;

    std::vector<FieldType> m_types;
    // Column by column: a row condition or a sort reads one column of every row,
    // and finds it in consecutive memory.
    std::vector<std::vector<quint64>> m_cells;
    std::vector<std::vector<quint8>> m_nulls; // for the non-text columns
    std::string m_arena;
    int m_rows = 0;
};
