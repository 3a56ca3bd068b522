/*
 * Wraps one executed query and its record. columnType maps each result column to a store type, and
 * each call to read appends up to maxRows rows to a RowStore until the query runs out.
 */
#include "data/SqlCursor.h"

#include "data/DbError.h"

#include <QSqlError>
#include <QSqlField>

namespace {
// Firebird's type code for fixed-length text (the low bit marks "nullable").
constexpr int kSqlText = 452;
} // namespace

SqlCursor::SqlCursor(QSqlQuery query, const QString &sql) : m_query(std::move(query)), m_record(m_query.record()), m_sql(sql)
{
}

FieldType SqlCursor::columnType(int i) const
{
    const QSqlField f = m_record.field(i);
    switch (f.metaType().id()) {
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::Short:
        return FieldType::Int16;
    case QMetaType::Int:
        return FieldType::Int32;
    case QMetaType::LongLong:
        return FieldType::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    default:
        break;
    }
    // Anything the metadata leaves unmapped is text: it is fixed-length when the Firebird type
    // code, with the nullable bit cleared, equals kSqlText.
    return (f.typeID() & ~1) == kSqlText ? FieldType::FixedText : FieldType::Text;
}

int SqlCursor::read(RowStore &store, const std::vector<int> &source, int maxRows)
{
    const int n = int(source.size());
    int rows = 0;
    while (rows < maxRows) {
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                throw DbError::fromSql(m_query.lastError(), m_sql);
            m_atEnd = true;
            m_query.finish();
            break;
        }
        const int row = store.appendRow();
        // source[c] names the query column that fills store column c. Nulls are skipped because
        // appendRow starts every cell as null.
        for (int c = 0; c < n; ++c) {
            const int s = source[size_t(c)];
            if (!m_query.isNull(s))
                store.setValue(row, c, m_query.value(s));
        }
        ++rows;
    }
    return rows;
}
