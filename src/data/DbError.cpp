#include "data/DbError.h"

#include <QSqlError>

DbError::DbError(const QString &message, Kind kind, int sqlCode)
    : OrviaError(message), m_kind(kind), m_sqlCode(sqlCode)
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

} // namespace

DbError DbError::fromSql(const QSqlError &error, const QString &context)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = context.isEmpty() ? QStringLiteral("Errore del database") : QStringLiteral("Errore del database durante %1").arg(context);

    Kind kind = Kind::Other;
    if (ok && code == -803)
        kind = Kind::UniqueViolation;
    else if (mentionsLostConnection(text) || mentionsLostConnection(error.driverText()))
        kind = Kind::LostConnection;
    return DbError(text, kind, ok ? code : 0);
}
