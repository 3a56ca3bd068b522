#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QVector>

// A transaction for the operator's changes, started through the engine's own client
// library on the attachment of an open connection: the driver starts its transactions
// with the engine's defaults, which wait without end for a row that another connection
// is changing. This one waits at most a few seconds, then fails with
// DbError::Kind::LockConflict, and nothing of it is kept.
class WriteTransaction
{
public:
    struct Result
    {
        int rowsAffected = 0;
        QVector<QVariant> returned; // the RETURNING values of a statement that has them
    };

    // Throws DbError when the engine refuses to start it.
    WriteTransaction(const QSqlDatabase &db, int lockTimeoutSeconds);
    ~WriteTransaction(); // rolls back what was not committed
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Runs one statement with parameters named as ":name" (the keys of `params`, without
    // the colon). Throws DbError with the engine's words, or the lock message.
    Result exec(const QString &sql, const QVariantMap &params = {});
    // Throws when the engine refuses the commit (a trigger on commit, say); the
    // transaction is then still open and must be rolled back.
    void commit();
    // Never throws: a transaction whose connection is gone is simply forgotten.
    void rollback() noexcept;
    bool isOpen() const { return m_tr != 0; }

private:
    unsigned int m_db = 0; // the attachment, as the driver holds it
    unsigned int m_tr = 0;
};
