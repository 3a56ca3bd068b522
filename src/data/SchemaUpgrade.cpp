/*
 * Reads a schema script and keeps its CREATE INDEX statements. It runs each one whose index name
 * the database's RDB$INDICES table does not list, and returns one line for each index created.
 */
#include "data/SchemaUpgrade.h"

#include "data/Connection.h"
#include "data/DatabaseFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace SchemaUpgrade {

namespace {

const QRegularExpression &indexStatement()
{
    // Anchored and matching across lines, so a whole multi-line statement matches. Group 1 is the
    // index name and group 2 is the rest after ON.
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:ASC(?:ENDING)?\\s+|DESC(?:ENDING)?\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

} // namespace

QStringList indexStatements(const QString &script)
{
    QStringList found;
    for (const QString &s : DatabaseFile::splitScript(script)) {
        if (indexStatement().match(s).hasMatch())
            found << s;
    }
    return found;
}

QStringList addMissingIndexes(Connection &connection, const QString &scriptPath)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Impossibile leggere lo script %1: %2").arg(scriptPath, f.errorString()));
    QStringList added;
    for (const QString &statement : indexStatements(QString::fromUtf8(f.readAll()))) {
        const auto m = indexStatement().match(statement);
        // The engine keeps unquoted names in upper case, so idx_a is looked up as IDX_A.
        const QString name = m.captured(1).toUpper();
        QSqlQuery q = connection.run(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :NAME"),
                                     {{QStringLiteral("NAME"), name}});
        if (q.next())
            continue;
        q = QSqlQuery(); // its transaction ends before the table's definition changes
        connection.execSql(statement);
        // For example, create index idx_a on t (x) reports IDX_A ON t (x).
        added << name + QStringLiteral(" ON ") + m.captured(2).simplified();
    }
    return added;
}

} // namespace SchemaUpgrade
