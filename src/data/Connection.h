#pragma once

#include "data/DbError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantMap>

#include <functional>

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
    // Connects if allowed and needed; throws when it cannot.
    void ensureConnected();
    QSqlDatabase db() const;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs a statement that returns no rows; returns the rows it touched.
    int execSql(const QString &sql, const QVariantMap &params = {});

    // The one place where statements reach the driver. `prepare` readies a statement to
    // run many times; `run` prepares, binds `params` by name (without the colon) and runs
    // it. Both connect on demand, show the hourglass and throw DbError with the engine's
    // words; neither retries a lost connection (wrap the caller in guarded() for that).
    QSqlQuery prepare(const QString &sql);
    QSqlQuery run(const QString &sql, const QVariantMap &params = {});
    static void bind(QSqlQuery &query, const QVariantMap &params);
    static void exec(QSqlQuery &query, const QString &sql);

    // Runs `op`; when it fails on a lost connection, asks the recovery hook and either
    // reconnects and runs it again, or goes off line and ends the command silently.
    void guarded(const std::function<void()> &op);

    std::function<RecoverAction(const DbError &)> onRecover;
    std::function<void()> onRestored;

Q_SIGNALS:
    void connectedChanged(bool connected);
    void aboutToDisconnect();

private:
    QString m_displayName;
    QString m_name; // the driver's connection name, unique in the process
    QString m_database;
    QString m_user;
    QString m_password;
    bool m_connectOnDemand = false;
    bool m_offline = false;
    bool m_inTransaction = false;
};
