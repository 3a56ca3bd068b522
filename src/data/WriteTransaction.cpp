#include "data/WriteTransaction.h"

#include "app/Dialogs.h"
#include "data/ClientApi.h"
#include "data/SqlPlaceholders.h"

#include <QSqlDriver>

static_assert(sizeof(isc_db_handle) == sizeof(unsigned int) && sizeof(isc_tr_handle) == sizeof(unsigned int),
              "the handles are kept as unsigned int");

namespace {

using namespace ClientApi;

int rowsChanged(isc_stmt_handle *stmt, const QString &sql)
{
    const char item = isc_info_sql_records;
    char answer[64] = {};
    Status s;
    if (isc_dsql_sql_info(s.v, stmt, 1, &item, sizeof answer, answer))
        fail(s, sql);
    if (answer[0] != isc_info_sql_records)
        return 0;
    const char *p = answer + 3;
    const char *end = answer + sizeof answer;
    qint64 rows = 0;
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
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle))
        throw DbError(QStringLiteral("La connessione al database è chiusa"));
    std::memcpy(&m_db, handle.constData(), sizeof m_db);
    if (m_db == 0)
        throw DbError(QStringLiteral("La connessione al database è chiusa"));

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
    QStringList order;
    const QByteArray text = (params.isEmpty() ? sql : SqlPlaceholders::toPositional(sql, params.keys(), &order)).toUtf8();

    isc_db_handle db = m_db;
    Statement stmt(&db);
    Sqlda out(1);
    Status s;
    if (isc_dsql_prepare(s.v, &m_tr, stmt.handle(), 0, text.constData(), kDialect, out.area()))
        fail(s, sql);
    if (out.described() > out.room()) {
        out.resize(out.described());
        if (isc_dsql_describe(s.v, stmt.handle(), kDialect, out.area()))
            fail(s, sql);
    }
    Sqlda in(int(order.size()));
    bindParameters(in, stmt.handle(), order, params, sql);
    const XSQLDA *input = order.isEmpty() ? nullptr : in.area();

    const int type = statementType(stmt.handle(), sql);
    Result result;
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        // Nothing here reads rows: the statement is run for what it does, and its cursor closed.
        if (isc_dsql_execute(s.v, &m_tr, stmt.handle(), kDialect, input))
            fail(s, sql);
        return result;
    }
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
    if (isc_commit_transaction(s.v, &m_tr)) {
        try {
            fail(s, QStringLiteral("la conferma della transazione"));
        } catch (const DbError &e) {
            if (e.kind() != DbError::Kind::LostConnection)
                throw;
            throw DbError(e.message(), e.kind(), e.sqlCode(), true);
        }
    }
    m_tr = 0;
}

void WriteTransaction::rollback() noexcept
{
    if (!m_tr)
        return;
    Status s;
    if (isc_rollback_transaction(s.v, &m_tr)) {
        // The link is gone, and the server drops the transaction with it: free the handle only.
        Status ignored;
        fb_disconnect_transaction(ignored.v, &m_tr);
    }
    m_tr = 0;
}
