/*
 * Wraps one QSqlQuery per statement. exec runs inside the connection's guarded call and reconnects
 * when needed. It prepares when there is no query yet or when the statement is a query, then binds
 * parameters by name and executes.
 */
#include "import/SqlStatement.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QDate>
#include <QSqlError>

SqlStatement::SqlStatement(Connection &connection, const QString &sql, Kind kind)
    : m_conn(connection), m_sql(sql), m_kind(kind)
{
}

void SqlStatement::exec(const QVariantMap &params)
{
    m_conn.guarded([&] {
        try {
            m_conn.ensureConnected();
            // A change statement keeps its prepared query across runs; a query is prepared again
            // every time.
            if (!m_query || m_kind == Kind::Query) {
                m_query.emplace(m_conn.db());
                m_query->setForwardOnly(true);
                if (!m_query->prepare(m_sql))
                    throw DbError::fromSql(m_query->lastError(), m_sql);
            }
            for (auto it = params.begin(); it != params.end(); ++it)
                m_query->bindValue(QLatin1Char(':') + it.key(), it.value());
            if (!m_query->exec())
                throw DbError::fromSql(m_query->lastError(), m_sql);
        } catch (const DbError &e) {
            // Dropping the query makes the next exec prepare on the new link; any other error
            // keeps the query.
            if (e.kind() == DbError::Kind::LostConnection)
                m_query.reset(); // it belonged to the link that broke
            throw;
        }
    });
}

bool SqlStatement::next()
{
    // Before any prepare, or after a lost connection, there are no rows.
    return m_query && m_query->next();
}

QVariant SqlStatement::value(int column) const
{
    return m_query ? m_query->value(column) : QVariant();
}

QVariant SqlStatement::nullText()
{
    // A typed null, so the bound parameter still carries a text or date type.
    return QVariant(QMetaType::fromType<QString>());
}

QVariant SqlStatement::nullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

QVariant SqlStatement::text(const QString &s)
{
    // The driver binds a null string as NULL.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}
