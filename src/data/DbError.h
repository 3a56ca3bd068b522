#pragma once

#include "app/OrviaError.h"

#include <QList>

class QSqlError;

// A database error with enough of the engine's answer to tell its kind apart.
class DbError : public OrviaError
{
public:
    enum class Kind {
        Other,
        UniqueViolation,   // unique or primary key
        LostConnection,    // server gone, network broken, attachment shut down
        RecordChanged,     // the row was changed or deleted by someone else meanwhile
        LockConflict,      // another connection is changing the row right now
        RequiredField,     // a required field was left empty
        FieldMissing,      // a statement lacks a column the dataset defines
        BadStatement,
    };

    DbError(const QString &message, Kind kind = Kind::Other, int sqlCode = 0, bool commitUncertain = false);

    Kind kind() const { return m_kind; }
    int sqlCode() const { return m_sqlCode; }
    // The connection was lost while a commit was under way: the server may or may not
    // have committed, so the save must not simply be run again.
    bool commitUncertain() const { return m_commitUncertain; }

    // Turns the driver's error into one the operator can read; `context` says what
    // was being done ("apertura di ISC") when the driver gives no text of its own.
    static DbError fromSql(const QSqlError &error, const QString &context = QString());

    // The engine's answer as its own client library gives it: the lines of its text, its
    // SQL code and every error code of the status vector (which tell a lock apart).
    static DbError fromEngine(const QString &text, int sqlCode, const QList<qint64> &codes,
                              const QString &context = QString());

    // The operator's words for the two ways a save meets another operator's work.
    static const QString kRecordChangedMessage;
    static const QString kLockConflictMessage;

    // The engine's refusal to open `location` ("host:/path" or a local file), with the
    // reason in Italian first and the engine's own words after it for whoever looks into it.
    static DbError openFailure(const QSqlError &error, const QString &location);

private:
    Kind m_kind;
    int m_sqlCode;
    bool m_commitUncertain;
};
