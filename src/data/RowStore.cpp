/*
 * Keeps every column as a vector of 64-bit cells. A text cell packs an arena offset in its upper
 * 40 bits and a byte length in its lower 24, and the length kNullText means null. Other cells hold
 * a Julian day, milliseconds since the epoch, an integer or the bits of a double, with their null
 * flags in a separate byte vector per column. setValue converts a QVariant into this form and
 * value converts it back, while text and sortRows read the cells directly. reset must come before
 * any row, since it sizes the per-column vectors from the types.
 */
#include "data/RowStore.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace {
// Texts longer than this are cut: no column of the program comes near it.
constexpr size_t kMaxText = 0xFFFFFE;
}

void RowStore::reset(const QVector<FieldType> &types)
{
    clear();
    m_types.assign(types.begin(), types.end());
    m_cells.resize(m_types.size());
    m_nulls.resize(m_types.size());
}

void RowStore::clear()
{
    // Swapping with an empty vector releases the memory, which clear() alone would keep; the outer
    // vectors keep their size, so the store keeps its columns with zero rows.
    for (auto &c : m_cells)
        std::vector<quint64>().swap(c);
    for (auto &n : m_nulls)
        std::vector<quint8>().swap(n);
    std::string().swap(m_arena);
    m_rows = 0;
}

bool RowStore::isTextColumn(int column) const
{
    const FieldType t = m_types[size_t(column)];
    return t == FieldType::Text || t == FieldType::FixedText;
}

void RowStore::reserve(int rows, size_t textBytes)
{
    m_arena.reserve(textBytes);
    for (size_t c = 0; c < m_types.size(); ++c) {
        m_cells[c].reserve(size_t(rows));
        // Text columns keep null in the cell itself and never use their null vector.
        if (!isTextColumn(int(c)))
            m_nulls[c].reserve(size_t(rows));
    }
}

int RowStore::appendRow()
{
    const size_t n = m_types.size();
    for (size_t c = 0; c < n; ++c) {
        if (isTextColumn(int(c))) {
            m_cells[c].push_back(kNullText);
        } else {
            m_cells[c].push_back(0);
            m_nulls[c].push_back(1);
        }
    }
    // Returns the new row's index, which is the row count before the increment.
    return m_rows++;
}

bool RowStore::isNull(int row, int column) const
{
    // Only the low 24 bits hold the length, so the offset must be masked away.
    if (isTextColumn(column))
        return (cell(row, column) & 0xFFFFFF) == kNullText;
    return m_nulls[size_t(column)][size_t(row)] != 0;
}

void RowStore::setNull(int row, int column)
{
    if (isTextColumn(column))
        cell(row, column) = kNullText;
    else
        m_nulls[size_t(column)][size_t(row)] = 1;
}

void RowStore::setText(int row, int column, std::string_view utf8)
{
    // Longer texts are cut to kMaxText bytes, so the length never reaches the null marker.
    // Appending may move the arena, which makes any view taken earlier from rawText invalid, and
    // overwriting a cell leaves its old bytes in the arena. Example: three bytes appended when the
    // arena holds 10 give the cell (10 << 24) | 3.
    const size_t len = std::min(utf8.size(), kMaxText);
    const quint64 offset = m_arena.size();
    m_arena.append(utf8.data(), len);
    cell(row, column) = (offset << 24) | quint64(len);
}

void RowStore::setText(int row, int column, QStringView text)
{
    // Most values are plain ASCII: copy them straight, without a temporary array.
    const qsizetype n = text.size();
    const QChar *p = text.constData();
    qsizetype i = 0;
    // A UTF-16 unit below 0x80 is the same single byte in UTF-8, so an all-ASCII text can be
    // written unit by unit.
    while (i < n && p[i].unicode() < 0x80)
        ++i;
    if (i == n) {
        const quint64 offset = m_arena.size();
        const size_t len = std::min(size_t(n), kMaxText);
        m_arena.resize(offset + len);
        char *out = m_arena.data() + offset;
        for (size_t k = 0; k < len; ++k)
            out[k] = char(p[k].unicode());
        cell(row, column) = (offset << 24) | quint64(len);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    setText(row, column, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void RowStore::setInteger(int row, int column, qint64 value)
{
    cell(row, column) = quint64(value);
    // Clears the null flag too. Only for non-text columns, whose null vector has one byte per row.
    m_nulls[size_t(column)][size_t(row)] = 0;
}

std::optional<std::string_view> RowStore::rawText(int row, int column) const
{
    const quint64 c = cell(row, column);
    const quint64 len = c & 0xFFFFFF;
    if (len == kNullText)
        return std::nullopt;
    // An empty non-null text yields an empty view, which is distinct from nullopt.
    return std::string_view(m_arena.data() + (c >> 24), size_t(len));
}

qint64 RowStore::integer(int row, int column) const
{
    return qint64(cell(row, column));
}

QVariant RowStore::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    const qint64 v = qint64(cell(row, column));
    switch (m_types[size_t(column)]) {
    case FieldType::Text:
    case FieldType::FixedText: {
        const auto t = *rawText(row, column);
        if (t.empty())
            return QString(QLatin1String("")); // empty, not null: the driver would write a null QString as NULL
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    case FieldType::Date:
        return QDate::fromJulianDay(v);
    case FieldType::DateTime:
        return QDateTime::fromMSecsSinceEpoch(v);
    case FieldType::Int16:
    case FieldType::Int32:
        return int(v);
    case FieldType::Int64:
        return v;
    case FieldType::Float: {
        // setValue stored the double's bits as an integer, and memcpy reads them back unchanged.
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    }
    return QVariant();
}

void RowStore::setValue(int row, int column, const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        setNull(row, column);
        return;
    }
    switch (m_types[size_t(column)]) {
    case FieldType::Text:
        setText(row, column, value.toString());
        break;
    case FieldType::FixedText: {
        // The database pads fixed-length text with blanks; the program never wants them.
        const QString s = value.toString();
        // Only trailing spaces go: "AB  " is stored as "AB", and leading blanks are kept.
        qsizetype end = s.size();
        while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
            --end;
        setText(row, column, QStringView(s).left(end));
        break;
    }
    case FieldType::Date: {
        // A date-time value keeps only its date, and an invalid date is stored as null rather than
        // as a Julian day.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid())
            setNull(row, column);
        else
            setInteger(row, column, d.toJulianDay());
        break;
    }
    case FieldType::DateTime: {
        const QDateTime d = value.toDateTime();
        if (!d.isValid())
            setNull(row, column);
        else
            setInteger(row, column, d.toMSecsSinceEpoch());
        break;
    }
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        setInteger(row, column, value.toLongLong());
        break;
    case FieldType::Float: {
        const double d = value.toDouble();
        qint64 bits;
        std::memcpy(&bits, &d, sizeof d);
        setInteger(row, column, bits);
        break;
    }
    }
}

std::optional<std::string_view> RowStore::text(int row, int column, std::string &scratch) const
{
    if (isTextColumn(column))
        return rawText(row, column);
    if (isNull(row, column))
        return std::nullopt;
    const QVariant v = value(row, column);
    QString s;
    if (v.typeId() == QMetaType::QDate)
        s = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    else
        s = v.toString();
    // The view points into scratch, so it lasts only until scratch changes or the next call that
    // writes it.
    scratch = s.toStdString();
    return std::string_view(scratch);
}

namespace {

// Sorts by keys copied next to their rows: a hundred thousand rows are compared in
// consecutive memory rather than through the column arrays.
template <typename Key>
void sortByKeys(std::vector<std::pair<Key, int>> &keyed, std::vector<int> &rows, bool descending)
{
    // stable_sort keeps equal keys in their incoming order both ways, because descending swaps the
    // operands rather than negating the result. Descending reverses the whole key, so nulls then
    // come after every value.
    if (descending)
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return b.first < a.first; });
    else
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        rows[i] = keyed[i].second;
}

} // namespace

void RowStore::sortRows(std::vector<int> &rows, int column, bool descending) const
{
    // A null is below every value: the key's first member says whether there is one.
    if (isTextColumn(column)) {
        std::vector<std::pair<std::pair<bool, std::string_view>, int>> keyed;
        keyed.reserve(rows.size());
        for (int r : rows) {
            const auto t = rawText(r, column);
            // Text compares byte by byte, which for UTF-8 follows code point order. A null gets
            // false and an empty view, so all nulls tie.
            keyed.push_back({{t.has_value(), t.value_or(std::string_view())}, r});
        }
        sortByKeys(keyed, rows, descending);
    } else if (m_types[size_t(column)] == FieldType::Float) {
        std::vector<std::pair<std::pair<bool, double>, int>> keyed;
        keyed.reserve(rows.size());
        for (int r : rows)
            keyed.push_back({{!isNull(r, column), isNull(r, column) ? 0.0 : value(r, column).toDouble()}, r});
        sortByKeys(keyed, rows, descending);
    } else {
        std::vector<std::pair<std::pair<bool, qint64>, int>> keyed;
        keyed.reserve(rows.size());
        for (int r : rows)
            keyed.push_back({{!isNull(r, column), isNull(r, column) ? 0 : integer(r, column)}, r});
        sortByKeys(keyed, rows, descending);
    }
}
