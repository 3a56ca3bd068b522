#include "data/DbError.h"

#include "app/AppConfig.h"

#include <ibase.h>

#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>

#include <initializer_list>

// DbError turns driver and engine failures into one error type with a kind, an SQL code and a
// message in Italian. fromSql and fromEngine both go through classified, which takes the kind from
// engine codes when the caller has them and from English phrases in the engine's text otherwise.
// For lost connections and lock conflicts it rewrites the message. openFailure builds on fromSql:
// it looks for a reason tied to the database file and its location, then for one in a table of
// engine phrases, and keeps the engine's own words in parentheses.
const QString DbError::kRecordChangedMessage = QStringLiteral(
    "Modifica non salvata: la riga è stata modificata o eliminata da un altro utente. Ricarica i dati e riprova");
const QString DbError::kLockConflictMessage = QStringLiteral(
    "Modifica non salvata: un altro utente sta modificando questa riga proprio ora. Riprova tra qualche istante");

DbError::DbError(const QString &message, Kind kind, int sqlCode, bool commitUncertain)
    : OrviaError(message), m_kind(kind), m_sqlCode(sqlCode), m_commitUncertain(commitUncertain)
{
}

namespace {

bool mentionsLostConnection(const QString &text)
{
    static const char *const markers[] = {
        "Error reading data from the connection",
        "Error writing data to the connection",
        "connection shutdown",
        "Connection lost to database",
        "connection lost",
        "network error",
        "Unable to complete network request",
        "connection rejected",
        "Connection reset",
    };
    for (const char *m : markers)
        if (text.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

bool mentionsLock(const QString &text)
{
    static const char *const markers[] = {
        "lock conflict",
        "lock time-out",
        "update conflicts with concurrent update",
        "deadlock",
    };
    for (const char *m : markers)
        if (text.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

bool says(const QString &text, const char *marker)
{
    return text.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

QString engineText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

// Reasons that depend on where the file is: on this computer the program can look at
// the file and its disk; on a server it can only pass on what the engine says.
QString fileReason(const QString &engine, const QString &location)
{
    // For a remote location the checks on the file and its disk are skipped, because QFileInfo
    // would look at a path on this computer.
    const bool remote = AppConfig::isRemoteLocation(location);
    const QFileInfo file(location);

    if (says(engine, "already opened with engine instance")) {
        // The embedded engine keeps the file to itself: a second program cannot share it.
        if (remote)
            return QStringLiteral("il file del database è già aperto da un altro programma sul computer del server, "
                                  "senza passare dal server Firebird: chiudilo");
        return QStringLiteral("il database è già aperto da un altro programma su questo computer: chiudilo, "
                              "oppure usa un server Firebird");
    }
    if (says(engine, "File size is less than expected")) {
        // A size of zero can only be confirmed for a local file that exists; in every other case
        // the message covers both a truncated and an empty file.
        if (!remote && file.exists() && file.size() == 0)
            return QStringLiteral("il file del database è vuoto (0 byte): ripristina una copia di sicurezza");
        return QStringLiteral("il file del database è troncato o vuoto (più corto di quanto dice la sua intestazione, "
                              "forse una copia interrotta): ripristina una copia di sicurezza");
    }
    if (says(engine, "no permission for read-write access")) {
        if (remote)
            return QStringLiteral("il file del database sul server, o la sua cartella, è di sola lettura");
        // The checks go from the broadest to the narrowest: first a read-only disk or folder, then
        // a file with no write bit set, then a general message.
        if (QStorageInfo(file.absolutePath()).isReadOnly())
            return QStringLiteral("il database si trova su un disco o in una cartella di sola lettura: "
                                  "copialo in una cartella in cui si può scrivere");
        // By the write bits, as the engine decides, not by what the current account may do.
        if (!(file.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)))
            return QStringLiteral("il file del database è di sola lettura: togli la sola lettura dalle sue proprietà");
        return QStringLiteral("il file del database o la sua cartella sono di sola lettura");
    }
    return QString();
}

QString reason(const QString &engine, const QString &location)
{
    // A reason tied to the file wins over the phrase table below.
    if (const QString r = fileReason(engine, location); !r.isEmpty())
        return r;
    struct Reason
    {
        const char *marker;
        const char *italian;
    };
    // The engine answers in English; the first marker found gives the reason.
    static const Reason reasons[] = {
        {"user name and password are not defined", "nome utente o password del database non validi"},
        {"No such file or directory", "il file del database non esiste"},
        {"Permission denied", "mancano i permessi per leggere o scrivere il file del database"},
        {"is not a valid database", "il file non è un database Firebird"},
        {"Unable to complete network request", "il server del database non risponde"},
        {"Error reading data from the connection", "il server del database ha chiuso la connessione"},
        {"Error writing data to the connection", "il server del database ha chiuso la connessione"},
        {"connection shutdown", "il server del database ha chiuso la connessione"},
        {"unsupported on-disk structure", "il file è di una versione di Firebird non supportata"},
    };
    // Order decides ties. Text that holds both "Unable to complete network request" and
    // "connection shutdown" gets the message that the server does not answer.
    for (const Reason &r : reasons)
        if (says(engine, r.marker))
            return QString::fromUtf8(r.italian);
    return QString();
}

} // namespace

namespace {

// Words first, codes where the caller has them: the driver passes on only the SQL code.
DbError classified(QString text, const QString &driverText, int sqlCode, const QList<qint64> &codes,
                   const QString &context)
{
    // Empty text becomes a generic message, which names the context when there is one.
    if (text.isEmpty())
        text = context.isEmpty() ? QStringLiteral("Errore del database") : QStringLiteral("Errore del database durante %1").arg(context);
    auto any = [&codes](std::initializer_list<qint64> wanted) {
        for (qint64 c : wanted)
            if (codes.contains(c))
                return true;
        return false;
    };

    DbError::Kind kind = DbError::Kind::Other;
    // The kinds are tested in order: unique violation, then lost connection, then lock conflict.
    // For example, SQL code -803 together with the word "deadlock" is classified as
    // UniqueViolation.
    if (sqlCode == -803 || any({isc_unique_key_violation, isc_no_dup}))
        kind = DbError::Kind::UniqueViolation;
    else if (any({isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_att_shutdown,
                  isc_shutdown, isc_net_server_shutdown})
             || mentionsLostConnection(text) || mentionsLostConnection(driverText))
        kind = DbError::Kind::LostConnection;
    else if (any({isc_lock_conflict, isc_lock_timeout, isc_update_conflict, isc_deadlock}) || mentionsLock(text))
        kind = DbError::Kind::LockConflict;

    if (kind == DbError::Kind::LostConnection)
        text = QStringLiteral("La connessione al database si è interrotta: il server non risponde più "
                              "o la rete è caduta (%1)").arg(text);
    else if (kind == DbError::Kind::LockConflict)
        text = DbError::kLockConflictMessage; // the engine's words only name transaction numbers
    return DbError(text, kind, sqlCode);
}

} // namespace

DbError DbError::fromSql(const QSqlError &error, const QString &context)
{
    bool ok = false;
    // A native code that is not a number becomes 0.
    const int code = error.nativeErrorCode().toInt(&ok);
    // No engine codes are passed here, so only the SQL code and the words decide the kind.
    return classified(engineText(error), error.driverText(), ok ? code : 0, {}, context);
}

DbError DbError::fromEngine(const QString &text, int sqlCode, const QList<qint64> &codes, const QString &context)
{
    // No driver text is passed here, so a lost connection is recognized from codes or from this
    // text alone.
    return classified(text.trimmed(), QString(), sqlCode, codes, context);
}

DbError DbError::openFailure(const QSqlError &error, const QString &location)
{
    // Only the kind and the SQL code are kept from this classification; the message is built again
    // below.
    const DbError e = fromSql(error, QStringLiteral("la connessione"));
    const QString engine = engineText(error);
    const QString why = reason(engine, location);
    // The detail is, in order of preference: the reason followed by the engine's words in
    // parentheses, then the engine's words alone, then the classified message.
    const QString detail = why.isEmpty() ? (engine.isEmpty() ? e.message() : engine)
                                         : why + QStringLiteral(" (") + engine + QLatin1Char(')');
    return DbError(QStringLiteral("Impossibile aprire il database %1: %2").arg(location, detail), e.kind(), e.sqlCode());
}
