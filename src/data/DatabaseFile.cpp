/*
 * Creates databases through the engine's client API, where CREATE DATABASE runs with no attachment
 * open, and runs schema scripts through a Connection. runScript reads the file as UTF-8, lets
 * splitScript cut it into statements by the current terminator, and runs each statement in a
 * driver transaction that is committed on its own before the next starts.
 */
#include "data/DatabaseFile.h"

#include "data/Connection.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <ibase.h>

namespace DatabaseFile {

void create(const QString &location, const QString &user, const QString &password)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Single quotes in the location are doubled so it stays one SQL literal; user and password go
    // in as given.
    QString sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                      .arg(QString(location).replace(QLatin1Char('\''), QStringLiteral("''")), user, password);
    const QByteArray utf8 = sql.toUtf8();
    // Dialect 3 with zero handles: the call creates and attaches the database, leaving db set for
    // the detach below.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, utf8.constData(), 3, nullptr)) {
        char buffer[512];
        const ISC_STATUS *p = status;
        QString message;
        // Each call to fb_interpret moves p to the next message of the status vector; the messages
        // are joined with spaces.
        while (fb_interpret(buffer, sizeof buffer, &p))
            message += (message.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromLocal8Bit(buffer);
        throw DbError(QStringLiteral("Impossibile creare il database %1: %2").arg(location, message));
    }
    isc_detach_database(status, &db);
}

QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // "--" counts as a comment only when no quote comes before it on the line, so text after
        // 'a--b' is kept.
        const int comment = line.indexOf(QStringLiteral("--"));
        if (comment >= 0 && !line.left(comment).contains(QLatin1Char('\'')))
            line.truncate(comment);
        const auto m = setTerm.match(line);
        // SET TERM is taken only between statements: "SET TERM ^ ;" makes "^" the terminator, and
        // the second captured word is not used.
        if (m.hasMatch() && current.trimmed().isEmpty()) {
            terminator = m.captured(1);
            continue;
        }
        current += line + QLatin1Char('\n');
        // A line may end several statements, and a statement may run over many lines until its
        // terminator appears.
        for (;;) {
            const int end = current.indexOf(terminator);
            if (end < 0)
                break;
            const QString statement = current.left(end).trimmed();
            current = current.mid(end + terminator.size());
            // Empty pieces and bare COMMIT statements are dropped.
            if (statement.isEmpty() || statement.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
                continue;
            statements << statement;
        }
    }
    // Text after the last terminator becomes a statement of its own.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void runScript(Connection &connection, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Impossibile leggere lo script %1: %2").arg(path, f.errorString()));
    const QStringList statements = splitScript(QString::fromUtf8(f.readAll()));
    // Table definitions must be committed before rows can go into them.
    for (const QString &s : statements) {
        connection.startTransaction();
        try {
            connection.run(s);
        } catch (const DbError &e) {
            connection.rollback();
            // The error names the file, the engine's message and the first 80 characters of the
            // statement.
            throw DbError(QStringLiteral("%1: %2 (%3)").arg(path, e.message(), s.left(80)));
        }
        connection.commit();
    }
}

} // namespace DatabaseFile
