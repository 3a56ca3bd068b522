#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class Connection;

// A statement run once per row on the member connection, each run committed by
// itself. A statement that changes rows is prepared once, so that a long import
// costs what its rows cost. A query is prepared afresh for every run: the driver
// keeps a query's snapshot until it is prepared again, and a lookup must see what
// was committed a moment ago. A lost connection is handled as everywhere else: the
// recovery hook decides, and after a reconnection the statement is prepared again.
class SqlStatement
{
public:
    enum class Kind { Change, Query };

    SqlStatement(Connection &connection, const QString &sql, Kind kind = Kind::Change);

    // Binds `params` by name (without the colon) and runs the statement. Throws DbError.
    void exec(const QVariantMap &params);
    // The rows of a query just run.
    bool next();
    QVariant value(int column) const;

    // A null of the right kind for a parameter with no value.
    static QVariant nullText();
    static QVariant nullDate();
    // An empty cell is an empty text, never a null.
    static QVariant text(const QString &s);

private:
    Connection &m_conn;
    QString m_sql;
    Kind m_kind;
    std::optional<QSqlQuery> m_query;
};
