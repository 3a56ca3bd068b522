/*
 * Runs the operator's writes in a transaction started through the client library on the driver's
 * attachment, with a bounded wait for locks. The constructor starts it; exec prepares, binds and
 * runs one statement at a time and reports the changed rows and any RETURNING values; commit ends
 * it. The destructor rolls back whatever is still open, so a throw between exec and commit keeps
 * nothing. m_tr being zero means no transaction is open, and each call checks it first.
 */
#include "data/WriteTransaction.h"

#include "app/Dialogs.h"
#include "data/ClientApi.h"

namespace {

using namespace ClientApi;

// Sums the counts of inserted, updated and deleted rows that the engine reports for the statement;
// an empty answer counts as no rows.
int rowsChanged(isc_stmt_handle *stmt, const QString &sql)
{
    const QByteArray answer = statementInfo(stmt, isc_info_sql_records, sql);
    if (answer.isEmpty())
        return 0;
    const char *p = answer.constData() + 2;
    const char *end = answer.constData() + answer.size();
    qint64 rows = 0;
    // Each entry is a kind byte, a two-byte length and that many bytes of count. The walk stops at
    // the end marker or at an entry that would reach past the buffer; kinds other than the three
    // write counts are skipped.
    while (p + 3 <= end && *p != isc_info_end) {
        const char kind = *p;
        const int length = int(number(p + 1, 2));
        if (p + 3 + length > end)
            break;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count || kind == isc_info_req_delete_count)
            rows += number(p + 3, length);
        p += 3 + length;
    }
    return int(rows);
}

} // namespace

WriteTransaction::WriteTransaction(const QSqlDatabase &db, int lockTimeoutSeconds)
{
    m_db = attachmentOf(db);
    if (m_db == 0)
        throw DbError(QStringLiteral("La connessione al database è chiusa"));

    // A zero or negative timeout becomes one second. It is packed after its length byte 4, least
    // significant byte first, so 5 becomes 5, 0, 0, 0.
    const ISC_LONG timeout = std::max(1, lockTimeoutSeconds);
    // Read committed: every statement sees what others committed up to it; a row is
    // found again by its stored values, so an older snapshot would only add conflicts.
    const char tpb[] = {isc_tpb_version3,
                        isc_tpb_write,
                        isc_tpb_read_committed,
                        isc_tpb_rec_version,
                        isc_tpb_wait,
                        isc_tpb_lock_timeout,
                        4,
                        char(timeout & 0xFF),
                        char((timeout >> 8) & 0xFF),
                        char((timeout >> 16) & 0xFF),
                        char((timeout >> 24) & 0xFF)};
    WaitCursor wait;
    Status s;
    isc_db_handle dbHandle = m_db;
    // The handle list holds the one database. If the start fails, fail throws out of the
    // constructor, so no destructor runs and m_tr stays 0.
    if (isc_start_transaction(s.v, &m_tr, 1, &dbHandle, int(sizeof tpb), tpb))
        fail(s, QStringLiteral("l'avvio della transazione"));
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

WriteTransaction::Result WriteTransaction::exec(const QString &sql, const QVariantMap &params)
{
    if (!m_tr)
        throw DbError(QStringLiteral("Nessuna transazione aperta per salvare i dati"));
    WaitCursor wait;
    isc_db_handle db = m_db;
    Statement stmt(&db);
    Sqlda out(1);
    QStringList order;
    prepare(&m_tr, stmt.handle(), sql, params, out, &order);
    Sqlda in(int(order.size()));
    bindParameters(in, stmt.handle(), order, params, sql);
    // A statement without parameters runs with no input area.
    const XSQLDA *input = order.isEmpty() ? nullptr : in.area();

    const int type = statementType(stmt.handle(), sql);
    Status s;
    Result result;
    // A select is only executed: the result keeps rowsAffected 0 and no returned values.
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        // Nothing here reads rows: the statement is run for what it does, and its cursor closed.
        if (isc_dsql_execute(s.v, &m_tr, stmt.handle(), kDialect, input))
            fail(s, sql);
        return result;
    }
    // A statement that describes output columns (RETURNING) runs with execute2, which fills `out`
    // in the same call; the values are copied in column order.
    if (out.described() > 0) {
        out.prepareOutput();
        if (isc_dsql_execute2(s.v, &m_tr, stmt.handle(), kDialect, input, out.area()))
            fail(s, sql);
        for (int i = 0; i < out.described(); ++i)
            result.returned.append(out.value(i));
    } else if (isc_dsql_execute(s.v, &m_tr, stmt.handle(), kDialect, input)) {
        fail(s, sql);
    }
    result.rowsAffected = rowsChanged(stmt.handle(), sql);
    return result;
}

void WriteTransaction::commit()
{
    if (!m_tr)
        throw DbError(QStringLiteral("Nessuna transazione aperta da confermare"));
    WaitCursor wait;
    Status s;
    // When the commit fails, m_tr is left set, so the transaction stays open for rollback as the
    // header says.
    if (isc_commit_transaction(s.v, &m_tr)) {
        try {
            fail(s, QStringLiteral("la conferma della transazione"));
        } catch (const DbError &e) {
            // Other errors are rethrown unchanged. A lost connection is thrown again with the same
            // message, kind and code and the extra flag set to true.
            if (e.kind() != DbError::Kind::LostConnection)
                throw;
            throw DbError(e.message(), e.kind(), e.sqlCode(), true);
        }
    }
    // Cleared only after a successful commit, so the destructor does not roll back what was
    // committed.
    m_tr = 0;
}

void WriteTransaction::rollback() noexcept
{
    if (!m_tr)
        return;
    Status s;
    // If the rollback fails, the handle is released through fb_disconnect_transaction. m_tr is
    // zeroed either way, so a second rollback or the destructor does nothing.
    if (isc_rollback_transaction(s.v, &m_tr)) {
        // The link is gone, and the server drops the transaction with it: free the handle only.
        Status ignored;
        fb_disconnect_transaction(ignored.v, &m_tr);
    }
    m_tr = 0;
}
