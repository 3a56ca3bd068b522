#pragma once

#include "data/DbError.h"
#include "data/WriteTransaction.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <functional>
#include <memory>

// One connection to a Firebird database through the Qt driver. Parameters are
// always given in code before connecting; a lost connection is reported to the
// recovery hook, which decides between reconnecting and going off line.
class Connection : public QObject
{
    Q_OBJECT
public:
    enum class RecoverAction { Retry, OfflineAbort };

    explicit Connection(const QString &name, QObject *parent = nullptr);
    ~Connection() override;

    QString name() const { return m_displayName; }

    void setParams(const QString &database, const QString &user, const QString &password);
    void clearParams();
    QString database() const { return m_database; }

    // Opens the connection when a dataset on it needs it.
    void setConnectOnDemand(bool on) { m_connectOnDemand = on; }
    bool connectOnDemand() const { return m_connectOnDemand; }

    void connect();          // throws DbError
    void disconnect();       // closes every dataset on it
    void goOffline();        // drops the link but datasets keep their rows
    bool isConnected() const;
    bool isOffline() const { return m_offline; }
    // Connects if allowed and needed; throws when it cannot. Off line with a recovery hook
    // it throws DbError::Kind::LostConnection, so that guarded() asks first.
    void ensureConnected();
    QSqlDatabase db() const;

    // The driver's transaction: what runs through prepare() and run() belongs to it until
    // commit() or rollback(). It waits without end for rows other connections are changing,
    // so it serves for filling a database nobody else uses; the operator's saves go
    // through beginWrite() or write().
    void startTransaction();
    void commit();   // on failure the transaction stays marked open: roll it back
    void rollback();
    bool inTransaction() const { return m_inTransaction || m_write; }
    bool inDriverTransaction() const { return m_inTransaction; }

    // The operator's saves: a transaction that waits at most lockTimeout() seconds for a row
    // another connection is changing, then fails with DbError::Kind::LockConflict.
    static constexpr int kDefaultLockTimeout = 5;
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }
    int lockTimeout() const { return m_lockTimeout; }
    void beginWrite();
    // Throws when the database refuses the commit; the write then stays open for rollbackWrite().
    void commitWrite();
    void rollbackWrite(); // never throws
    bool inWrite() const { return bool(m_write); }
    // Runs a statement inside the open write, or in a write of its own committed at once.
    WriteTransaction::Result write(const QString &sql, const QVariantMap &params = {});

    // Runs a statement that returns no rows as a write (inside the driver's transaction
    // when one is open); returns the rows it touched.
    int execSql(const QString &sql, const QVariantMap &params = {});

    // The one place where statements reach the driver (writes reach the engine through write()). `prepare` readies a statement to
    // run many times; `run` prepares, binds `params` by name (without the colon) and runs
    // it. Both connect on demand, show the hourglass and throw DbError with the engine's
    // words; neither retries a lost connection (wrap the caller in guarded() for that).
    QSqlQuery prepare(const QString &sql);
    QSqlQuery run(const QString &sql, const QVariantMap &params = {});
    static void bind(QSqlQuery &query, const QVariantMap &params);
    static void exec(QSqlQuery &query, const QString &sql);

    // Runs `op`; when it fails on a lost connection, asks the recovery hook and either
    // reconnects and runs it once more, or goes off line and ends the command silently
    // (SilentAbort). A second loss, or a reconnection that fails, throws. Only the outermost
    // guarded() of a call chain recovers, so the whole interrupted operation is repeated,
    // and the operator is asked once. A save whose commit the loss interrupted is never
    // repeated: whether the server committed it is unknown, so after the reconnection it
    // throws kUncertainSaveMessage and the caller keeps the change for the operator.
    void guarded(const std::function<void()> &op);

    // Decides what a lost connection becomes (the window asks the operator).
    std::function<RecoverAction(const DbError &)> onRecover;
    // A new connection replaced the lost one.
    std::function<void()> onRestored;

    static const QString kUncertainSaveMessage;

Q_SIGNALS:
    void connectedChanged(bool connected);
    void aboutToDisconnect();
    // The attachment is about to go (disconnect or off line): results still being read on it end here.
    void aboutToDetach();
    // Connected again after being off line (a recovery, or a reload).
    void backOnline();
    // A recovery is over, however it ended (also when the hook itself failed).
    void recoveryEnded();

private:
    // Drops the broken link and carries out what the hook decides.
    void recover(const DbError &error);

    QString m_displayName;
    QString m_name; // the driver's connection name, unique in the process
    QString m_database;
    QString m_user;
    QString m_password;
    bool m_connectOnDemand = false;
    bool m_offline = false;
    bool m_inTransaction = false;
    int m_guardDepth = 0;
    int m_lockTimeout = kDefaultLockTimeout;
    std::unique_ptr<WriteTransaction> m_write;
};
