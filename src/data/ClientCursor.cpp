/*
 * Reads the result of a select straight through the client library, using the attachment that a Qt
 * driver connection already holds, and writes the rows into a RowStore. open() returns null
 * whenever it cannot take the statement: there is no attachment, the statement is not a select, or
 * a column is one it does not read. The reading is then left to the driver. read() fetches rows in
 * batches and maps store columns to result columns. At the end of the rows, or on destruction,
 * close() frees the statement and ends the snapshot transaction.
 */
#include "data/ClientCursor.h"

#include "data/ClientApi.h"

using namespace ClientApi;

namespace {

// The engine's day 0 (17 November 1858) as a Julian day, the store's unit for dates.
constexpr qint64 kJulianDayZero = 2400001;

// Integers with a scale are decimals, so only scale 0 is read here.
bool readable(const XSQLVAR &v)
{
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return true;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return v.sqlscale == 0;
    default:
        return false; // blobs, arrays, booleans, decimals: the driver reads them
    }
}

std::string_view trimmedRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

ClientCursor::ClientCursor() : m_out(std::make_unique<Sqlda>(1)) {}

ClientCursor::~ClientCursor()
{
    close();
}

std::unique_ptr<ClientCursor> ClientCursor::open(const QSqlDatabase &db, const QString &sql, const QVariantMap &params)
{
    // 0 means the connection holds no attachment of this client library, so no cursor can start.
    const isc_db_handle attachment = attachmentOf(db);
    if (attachment == 0)
        return nullptr;
    // From here on, every early return or throw destroys c, and its destructor calls close(),
    // which releases the transaction and statement opened below.
    std::unique_ptr<ClientCursor> c(new ClientCursor);
    c->m_db = attachment;
    c->m_sql = sql;

    // A snapshot, as the driver reads: the rows are those of one moment, however long the
    // reading takes.
    const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    Status s;
    if (isc_start_transaction(s.v, &c->m_tr, 1, &c->m_db, int(sizeof tpb), tpb))
        fail(s, sql);
    if (isc_dsql_allocate_statement(s.v, &c->m_db, &c->m_stmt))
        fail(s, sql);

    QStringList order;
    Sqlda &out = *c->m_out;
    // prepare() widens out when the select has more columns than its single initial slot, and
    // fills order with the parameter names in the order the text names them.
    prepare(&c->m_tr, &c->m_stmt, sql, params, out, &order);
    if (statementType(&c->m_stmt, sql) != isc_info_sql_stmt_select)
        return nullptr;
    // Checked before execution, so a statement refused here has never run.
    for (int i = 0; i < out.described(); ++i) {
        if (!readable(out.var(i)))
            return nullptr;
    }
    Sqlda in(int(order.size()));
    bindParameters(in, &c->m_stmt, order, params, sql);
    // Buffers and null indicators for every column must exist before the fetches write into them.
    out.prepareOutput();
    // The input area is passed only when the text named parameters.
    if (isc_dsql_execute(s.v, &c->m_tr, &c->m_stmt, kDialect, order.isEmpty() ? nullptr : in.area()))
        fail(s, sql);
    return c;
}

void ClientCursor::close() noexcept
{
    Status s;
    // The handles go back to 0, so a second call, such as the destructor's after read() reached
    // the end, does nothing.
    if (m_stmt)
        isc_dsql_free_statement(s.v, &m_stmt, DSQL_drop);
    m_stmt = 0;
    // The transaction only reads, so committing just ends it; a failed commit falls to the branch
    // below.
    if (m_tr && isc_commit_transaction(s.v, &m_tr)) {
        // The link is gone, and the server drops the transaction with it: free the handle only.
        Status ignored;
        fb_disconnect_transaction(ignored.v, &m_tr);
    }
    m_tr = 0;
}

int ClientCursor::columnCount() const
{
    return m_out->described();
}

QString ClientCursor::columnName(int i) const
{
    const XSQLVAR &v = m_out->var(i);
    return QString::fromUtf8(v.aliasname, v.aliasname_length);
}

FieldType ClientCursor::columnType(int i) const
{
    switch (m_out->var(i).sqltype & ~1) {
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_SHORT: // the driver widens it
    case SQL_LONG:
        return FieldType::Int32;
    case SQL_INT64:
        return FieldType::Int64;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return FieldType::Float;
    case SQL_TEXT:
        return FieldType::FixedText;
    default:
        return FieldType::Text;
    }
}

int ClientCursor::read(RowStore &store, const std::vector<int> &source, int maxRows)
{
    const int n = int(source.size());
    int rows = 0;
    Status s;
    // A maxRows of 0 fetches nothing; once the end has been seen, later calls return 0 at once.
    while (rows < maxRows && !m_atEnd) {
        const ISC_STATUS result = isc_dsql_fetch(s.v, &m_stmt, kDialect, m_out->area());
        // 100 is the fetch's end-of-rows code. Closing here ends the transaction as soon as the
        // last row has been read.
        if (result == 100) {
            m_atEnd = true;
            close();
            break;
        }
        if (result)
            fail(s, m_sql);
        // The row is appended before it is filled; source[c] is the result column that feeds store
        // column c.
        const int row = store.appendRow();
        for (int c = 0; c < n; ++c)
            put(store, row, c, source[size_t(c)]);
        ++rows;
    }
    return rows;
}

void ClientCursor::put(RowStore &store, int row, int column, int source) const
{
    if (m_out->isNull(source))
        return; // a new row is all nulls
    const XSQLVAR &v = m_out->var(source);
    const FieldType type = store.type(column);
    const char *data = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        // A varying value headed for a non-text field takes the fallback at the end.
        if (type != FieldType::Text && type != FieldType::FixedText)
            break;
        ISC_USHORT length;
        std::memcpy(&length, data, sizeof length);
        // The two-byte prefix gives the length, which is never taken beyond the column's declared
        // width.
        const std::string_view text(data + 2, std::min<size_t>(length, size_t(v.sqllen)));
        store.setText(row, column, type == FieldType::FixedText ? trimmedRight(text) : text);
        return;
    }
    case SQL_TEXT:
        // The engine pads to the column's width in bytes; the driver hands the padding on
        // and only fixed-length fields drop it.
        if (type == FieldType::FixedText) {
            store.setText(row, column, trimmedRight(std::string_view(data, size_t(v.sqllen))));
            return;
        }
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        if (type != FieldType::Int16 && type != FieldType::Int32 && type != FieldType::Int64)
            break;
        qint64 n = 0;
        // Each integer width is read at its own size and widened to 64 bits, so any of the three
        // integer field kinds can take it.
        if ((v.sqltype & ~1) == SQL_SHORT) {
            ISC_SHORT x;
            std::memcpy(&x, data, sizeof x);
            n = x;
        } else if ((v.sqltype & ~1) == SQL_LONG) {
            ISC_LONG x;
            std::memcpy(&x, data, sizeof x);
            n = x;
        } else {
            std::memcpy(&n, data, sizeof n);
        }
        store.setInteger(row, column, n);
        return;
    }
    case SQL_TYPE_DATE:
        if (type == FieldType::Date) {
            ISC_DATE d;
            std::memcpy(&d, data, sizeof d);
            // Engine dates count days from its day zero, so adding kJulianDayZero gives the Julian
            // day: engine day 100 is stored as 2400101.
            store.setInteger(row, column, qint64(d) + kJulianDayZero);
            return;
        }
        break;
    default:
        break;
    }
    // The rare pairings (a date into a text field, a timestamp) take the driver's way.
    store.setValue(row, column, m_out->value(source));
}
