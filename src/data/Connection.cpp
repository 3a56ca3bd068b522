/*
 * Wraps one named Qt Firebird driver connection with its parameters, its off line state and two
 * kinds of transaction: the driver's own, tracked by m_inTransaction, and the operator's saves
 * held in m_write. Statements reach the driver through prepare, bind and exec, which run puts
 * together; execSql and write choose between the driver's transaction and a WriteTransaction.
 * disconnect, goOffline and connect each discard m_write, since a save belongs to one attachment.
 * guarded wraps an operation so that a lost connection goes once through recover, which asks
 * onRecover, goes off line and then either aborts silently or reconnects so the operation runs
 * again.
 */
#include "data/Connection.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"

#include <QSqlError>

// Thrown by guarded() in place of the lost-connection error when that error says the commit's
// outcome is unknown; the text tells the operator the change is still on screen, to be checked and
// saved again.
const QString Connection::kUncertainSaveMessage = QStringLiteral(
    "La connessione al database si è interrotta mentre il salvataggio veniva confermato: non è certo che "
    "la modifica sia stata registrata. La connessione è stata ripristinata e la modifica è ancora sullo "
    "schermo: controllala e salvala di nuovo.");

Connection::Connection(const QString &name, QObject *parent)
    : QObject(parent), m_displayName(name),
      m_name(name + QLatin1Char('#') + QString::number(quintptr(this), 16))
{
    // Only registers the driver connection; nothing is opened until connect().
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

Connection::~Connection()
{
    // An open save is rolled back while the attachment still exists.
    rollbackWrite();
    {
        // The handle lives only in this block, so no copy of it is left when removeDatabase runs,
        // as Qt expects of a connection being removed.
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::setParams(const QString &database, const QString &user, const QString &password)
{
    m_database = database;
    m_user = user;
    m_password = password;
}

void Connection::clearParams()
{
    m_database.clear();
    m_user.clear();
    m_password.clear();
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isConnected() const
{
    return db().isOpen();
}

void Connection::connect()
{
    // With no database set it refuses, even when a link is already open.
    if (m_database.isEmpty())
        throw DbError(QStringLiteral("Connessione al database non configurata"), DbError::Kind::Other);
    QSqlDatabase d = db();
    if (d.isOpen())
        return;
    WaitCursor wait;
    d.setDatabaseName(m_database);
    d.setUserName(m_user);
    d.setPassword(m_password);
    // Text is exchanged in UTF-8, the character set DatabaseFile::create gives new databases.
    d.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!d.open())
        throw DbError::openFailure(d.lastError(), m_database);
    // Only a connect made while off line announces backOnline; a first connect, or one after
    // disconnect, does not.
    const bool wasOffline = m_offline;
    m_offline = false;
    // A fresh attachment carries no driver transaction.
    m_inTransaction = false;
    m_write.reset(); // it belonged to the attachment that is gone
    Q_EMIT connectedChanged(true);
    if (wasOffline)
        Q_EMIT backOnline();
}

void Connection::disconnect()
{
    // aboutToDisconnect comes first so datasets close their rows, then aboutToDetach ends any
    // reading still under way.
    Q_EMIT aboutToDisconnect();
    Q_EMIT aboutToDetach();
    rollbackWrite();
    QSqlDatabase d = db();
    const bool wasOpen = d.isOpen();
    if (wasOpen) {
        if (m_inTransaction)
            d.rollback();
        d.close();
    }
    m_inTransaction = false;
    // Disconnecting also ends the off line state, so ensureConnected then follows connectOnDemand
    // alone.
    m_offline = false;
    if (wasOpen)
        Q_EMIT connectedChanged(false);
}

// Unlike disconnect it does not emit aboutToDisconnect, so datasets keep their rows; it emits
// connectedChanged(false) even when the link was already closed.
void Connection::goOffline()
{
    Q_EMIT aboutToDetach();
    rollbackWrite();
    QSqlDatabase d = db();
    if (d.isOpen())
        d.close();
    m_inTransaction = false;
    m_offline = true;
    Q_EMIT connectedChanged(false);
}

// Off line without a hook, or closed with connect on demand, it connects; closed without connect
// on demand it throws Kind::Other.
void Connection::ensureConnected()
{
    if (isConnected())
        return;
    // Off line stays off line until the operator says otherwise: as a lost connection, the
    // recovery asks whether to connect again. Without anyone to ask, it simply connects.
    if (m_offline && onRecover)
        throw DbError(QStringLiteral("La connessione al database è fuori linea: premi \"Ricarica\" per ricollegarti"),
                      DbError::Kind::LostConnection);
    if (!m_connectOnDemand && !m_offline)
        throw DbError(QStringLiteral("La connessione al database è chiusa"), DbError::Kind::Other);
    connect();
}

void Connection::startTransaction()
{
    ensureConnected();
    QSqlDatabase d = db();
    if (!d.transaction())
        throw DbError::fromSql(d.lastError(), QStringLiteral("l'avvio della transazione"));
    m_inTransaction = true;
}

void Connection::commit()
{
    QSqlDatabase d = db();
    if (!d.commit())
        throw DbError::fromSql(d.lastError(), QStringLiteral("la conferma della transazione"));
    // Cleared only after success, so a refused commit leaves inTransaction() true.
    m_inTransaction = false;
}

void Connection::rollback()
{
    QSqlDatabase d = db();
    // The flag is cleared first: with the link closed there is nothing else to undo.
    m_inTransaction = false;
    if (d.isOpen())
        d.rollback();
}

void Connection::beginWrite()
{
    // Saves do not nest: a second beginWrite fails while one is open.
    if (m_write)
        throw DbError(QStringLiteral("Un salvataggio è già in corso su %1").arg(m_displayName));
    ensureConnected();
    m_write = std::make_unique<WriteTransaction>(db(), m_lockTimeout);
}

void Connection::commitWrite()
{
    if (!m_write)
        throw DbError(QStringLiteral("Nessun salvataggio in corso su %1").arg(m_displayName));
    m_write->commit();
    // Reset only after the commit succeeds; a throw leaves m_write for rollbackWrite.
    m_write.reset();
}

void Connection::rollbackWrite()
{
    if (!m_write)
        return;
    m_write->rollback();
    m_write.reset();
}

WriteTransaction::Result Connection::write(const QString &sql, const QVariantMap &params)
{
    if (m_write)
        return m_write->exec(sql, params);
    ensureConnected();
    // A write of its own, with the same lock timeout as beginWrite, committed before the result is
    // returned.
    WriteTransaction own(db(), m_lockTimeout);
    WriteTransaction::Result result = own.exec(sql, params);
    own.commit(); // a refused commit is rolled back as `own` goes
    return result;
}

QSqlQuery Connection::prepare(const QString &sql)
{
    ensureConnected();
    WaitCursor wait;
    QSqlQuery q(db());
    // Every result is read once from the first row to the last: the driver need not keep rows.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql);
    return q;
}

void Connection::bind(QSqlQuery &query, const QVariantMap &params)
{
    // Keys are given without the colon: {"id": 7} binds the placeholder ":id".
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

void Connection::exec(QSqlQuery &query, const QString &sql)
{
    WaitCursor wait;
    if (!query.exec())
        throw DbError::fromSql(query.lastError(), sql);
}

QSqlQuery Connection::run(const QString &sql, const QVariantMap &params)
{
    QSqlQuery q = prepare(sql);
    bind(q, params);
    exec(q, sql);
    return q;
}

// Outside the driver's transaction the statement becomes a write, which counts its own rows.
int Connection::execSql(const QString &sql, const QVariantMap &params)
{
    int affected = 0;
    guarded([&] {
        if (!m_inTransaction) {
            affected = write(sql, params).rowsAffected;
            return;
        }
        QSqlQuery q = run(sql, params);
        // The driver only counts rows for data statements (and complains about the rest).
        static const QStringList counted{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("MERGE")};
        // The first word decides: "  update T set ..." gives "UPDATE"; a statement starting with
        // any other word, such as EXECUTE, reports 0.
        if (counted.contains(sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper()))
            affected = q.numRowsAffected();
    });
    return affected;
}

void Connection::guarded(const std::function<void()> &op)
{
    // A depth above zero means an outer guarded() is already looping around this call.
    if (m_guardDepth > 0) {
        op(); // the outermost run recovers and repeats the whole operation
        return;
    }
    // Marks this run as the outermost and undoes the mark on every exit, thrown or not.
    struct Depth
    {
        int &depth;
        explicit Depth(int &d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    };
    bool recovered = false;
    for (;;) {
        try {
            Depth depth(m_guardDepth);
            op();
            return;
        } catch (const DbError &e) {
            // Rethrows a second loss, any other kind of error, a loss with no hook to ask, and a
            // loss inside an open transaction, whose earlier work running op again alone could not
            // bring back.
            if (recovered || e.kind() != DbError::Kind::LostConnection || !onRecover || inTransaction())
                throw;
            recover(e);
            recovered = true;
            // A commit of unknown outcome is not repeated: the loop ends with the uncertain-save
            // error instead of a second run.
            if (e.commitUncertain())
                throw DbError(kUncertainSaveMessage, DbError::Kind::LostConnection, e.sqlCode(), true);
        }
    }
}

void Connection::recover(const DbError &error)
{
    // Emits recoveryEnded however recover leaves: normal return, SilentAbort, or a throw from the
    // hook or from connect.
    struct Ended
    {
        Connection &c;
        ~Ended() { Q_EMIT c.recoveryEnded(); }
    } ended{*this};
    RecoverAction action = RecoverAction::OfflineAbort;
    try {
        // If the hook itself throws, the link is still dropped and the exception passes on.
        action = onRecover(error);
    } catch (...) {
        goOffline(); // the link is broken whatever the answer would have been
        throw;
    }
    // The broken link is dropped before either answer is carried out.
    goOffline();
    if (action == RecoverAction::OfflineAbort)
        throw SilentAbort{};
    connect(); // a failure here is the driver's, for the error display
    // Runs after the new attachment is up and before guarded runs the operation again.
    if (onRestored)
        onRestored();
}
