// Saves that meet the database's refusal or another operator's work: what the operator
// sees afterwards is what the database holds, or the operator's own unsaved edit when a
// retry can still save it; nothing waits for ever.
#include "app/AppConfig.h"
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <ibase.h>

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// The exact text that a stale save must raise, for a row that has been changed or deleted since it
// was loaded.
const QString kStale = QStringLiteral(
    "Modifica non salvata: la riga è stata modificata o eliminata da un altro utente. Ricarica i dati e riprova");

// Another program's open transaction that has changed a row and holds it: an attachment of
// its own on a thread of its own, through the client library alone, as a second copy of the
// program would hold it. It lets go when released, or by itself after a minute, so that a
// save that waits for it does not hang the test.
class RowHolder
{
public:
    // The constructor blocks until the thread reports either that the statement ran and the row is
    // held, or the step that failed.
    RowHolder(const QString &location, const QString &statement)
    {
        std::future<QString> ready = m_ready.get_future();
        // `std::thread` copies its arguments, so the thread owns its own byte arrays after the
        // temporaries here are gone.
        m_thread = std::thread(&RowHolder::hold, this, location.toUtf8(), statement.toUtf8(),
                               AppConfig::dbUser().toUtf8(), AppConfig::dbPassword().toUtf8());
        // An empty string means success; otherwise the text names the failed step and its error
        // code.
        m_error = ready.get();
    }
    ~RowHolder() { release(); }

    QString error() const { return m_error; }
    void release()
    {
        // A second call, such as the destructor after an explicit release, returns at once.
        // Without this check the promise would be set twice and throw.
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    void hold(const QByteArray &location, const QByteArray &statement, const QByteArray &user, const QByteArray &password)
    {
        ISC_STATUS_ARRAY status{};
        isc_db_handle db = 0;
        isc_tr_handle tr = 0;
        QByteArray dpb;
        // The attach parameter block is a version byte, then each item as a tag, a one-byte length
        // and the bytes.
        dpb += char(isc_dpb_version1);
        dpb += char(isc_dpb_user_name) + QByteArray(1, char(user.size())) + user;
        dpb += char(isc_dpb_password) + QByteArray(1, char(password.size())) + password;
        // `step` records the call in progress, so the error text names the one that failed.
        const char *step = "attach";
        if (!isc_attach_database(status, 0, location.constData(), &db, short(dpb.size()), dpb.constData())) {
            step = "start";
            if (!isc_start_transaction(status, &tr, 1, &db, 0, nullptr)) {
                step = "execute";
                if (!isc_dsql_execute_immediate(status, &db, &tr, 0, statement.constData(), SQL_DIALECT_V6, nullptr)) {
                    m_ready.set_value(QString());
                    // Holds the row until released, or for at most 60 s. The rollback then undoes
                    // the update, so it never reaches the database.
                    m_release.get_future().wait_for(std::chrono::seconds(60));
                    isc_rollback_transaction(status, &tr);
                    isc_detach_database(status, &db);
                    return;
                }
                // The statement failed, so the transaction already started is rolled back before
                // detaching.
                isc_rollback_transaction(status, &tr);
            }
            isc_detach_database(status, &db);
        }
        // `status[1]` holds the error code from the client library's status vector.
        m_ready.set_value(QStringLiteral("the row holder could not %1 (error %2)").arg(QLatin1String(step)).arg(qint64(status[1])));
    }

    std::thread m_thread;
    std::promise<QString> m_ready;
    std::promise<void> m_release;
    QString m_error;
};

bool sameValue(const QVariant &a, const QVariant &b)
{
    // A null value equals only another null. Any other values are compared by their text, so a
    // string expectation matches the database's own type.
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}

} // namespace

class TestConcurrentSaves : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_a; // two operators, each with the program's data module
    std::unique_ptr<Tdm> m_b;
    // The ID of the one member row each test starts with.
    int m_id = 0;

    QVariant stored(const QString &field)
    {
        // Read through the test database's own connection, so it shows what is committed, apart
        // from either operator.
        return m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE ID = %2").arg(field).arg(m_id));
    }

    static bool openMember(Tdm &op)
    {
        op.ISC.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        // Returns false if the ROSSI row is not found, which the tests check before editing.
        return op.ISC.locate(QStringLiteral("COGN"), QStringLiteral("ROSSI"));
    }

    static void save(Tdm &op, bool viaCommitRoutine)
    {
        // Every save test runs both ways, through `CommitISC` and through a plain `post`.
        if (viaCommitRoutine)
            op.CommitISC();
        else
            op.ISC.post();
    }

    static void addSaveColumn()
    {
        QTest::addColumn<bool>("viaCommitRoutine");
    }

private Q_SLOTS:
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        // NOTE is left null, which the tests rely on when they check that a refused or blocked
        // save stored nothing.
        m_db->exec({QStringLiteral("INSERT INTO ISC (COGN, NOME, TEL, EMAIL) VALUES ('ROSSI', 'MARIO', '0783 1', 'r@x.it')")});
        m_id = m_db->scalar(QStringLiteral("SELECT ID FROM ISC")).toInt();
        m_a = std::make_unique<Tdm>();
        m_a->setMemberDatabase(m_db->location());
        m_b = std::make_unique<Tdm>();
        m_b->setMemberDatabase(m_db->location());
    }

    void cleanup()
    {
        // Both operators are closed before the database they are attached to is removed.
        m_a.reset();
        m_b.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    void commitRefusedByTheDatabaseIsUndoneOnScreen_data()
    {
        addSaveColumn();
        QTest::newRow("post") << false;
        QTest::newRow("CommitISC") << true;
    }

    void commitRefusedByTheDatabaseIsUndoneOnScreen()
    {
        QFETCH(bool, viaCommitRoutine);
        // The trigger runs at commit, so the update itself succeeds and the refusal comes only
        // when the transaction ends.
        m_db->exec({QStringLiteral("CREATE EXCEPTION E_RIFIUTO 'nota non ammessa'"),
                    QStringLiteral("CREATE TRIGGER T_RIFIUTO ON TRANSACTION COMMIT AS BEGIN "
                                   "IF (EXISTS (SELECT 1 FROM ISC WHERE NOTE = 'VIETATA')) THEN EXCEPTION E_RIFIUTO; END")});
        Dataset &isc = m_a->ISC;
        QVERIFY(openMember(*m_a));
        const int column = isc.fieldIndex(QStringLiteral("NOTE"));
        isc.edit();
        isc.setValue(QStringLiteral("NOTE"), QStringLiteral("VIETATA"));
        try {
            save(*m_a, viaCommitRoutine);
            QFAIL("a commit refused by the database was taken as done");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("nota non ammessa")), qPrintable(e.message()));
        }
        // The database still holds null, so nothing of the refused transaction was kept.
        QVERIFY(stored(QStringLiteral("NOTE")).isNull());
        // The grid shows what the database holds.
        QCOMPARE(isc.state(), Dataset::State::Browse);
        QVERIFY(isc.isNull(QStringLiteral("NOTE")));
        QCOMPARE(isc.data(isc.index(isc.currentRow(), column)).toString(), QString());
        QVERIFY(!isc.updatesPending());
        QVERIFY(!m_a->Conn.inTransaction());

        // The refused transaction is gone, not left open holding the row: another operator
        // saves it at once, and so does this one.
        QVERIFY(openMember(*m_b));
        m_b->ISC.edit();
        m_b->ISC.setValue(QStringLiteral("TEL"), QStringLiteral("0783 2"));
        m_b->CommitISC();
        isc.edit();
        isc.setValue(QStringLiteral("NOTE"), QStringLiteral("ammessa"));
        save(*m_a, viaCommitRoutine);
        QCOMPARE(stored(QStringLiteral("NOTE")).toString(), QStringLiteral("ammessa"));
        QCOMPARE(stored(QStringLiteral("TEL")).toString(), QStringLiteral("0783 2"));
    }

    void staleEditors_data()
    {
        QTest::addColumn<QString>("fieldA");
        QTest::addColumn<QVariant>("valueA"); // what A saves first; no field: A deletes the member
        QTest::addColumn<QString>("fieldB");
        QTest::addColumn<QVariant>("valueB"); // what B, who loaded the member before A saved, saves then
        QTest::addColumn<bool>("bLands");
        addSaveColumn();

        const QVariant none;
        for (bool viaCommit : {true, false}) {
            const char *how = viaCommit ? "CommitISC" : "post";
            // Changes to different fields do not conflict: B's save lands, and the database keeps
            // both.
            QTest::addRow("different fields, %s", how) << "NOTE" << QVariant("telefonare") << "TEL" << QVariant("0783 2") << true << viaCommit;
            QTest::addRow("same field, %s", how) << "NOTE" << QVariant("prima") << "NOTE" << QVariant("seconda") << false << viaCommit;
            // A clears EMAIL, then B sets it, and B's save is refused as stale.
            QTest::addRow("cleared meanwhile, %s", how) << "EMAIL" << none << "EMAIL" << QVariant("nuova@x.it") << false << viaCommit;
            // An empty field means A deletes the member instead of editing it.
            QTest::addRow("deleted meanwhile, %s", how) << "" << none << "NOTE" << QVariant("tardi") << false << viaCommit;
        }
    }

    void staleEditors()
    {
        QFETCH(QString, fieldA);
        QFETCH(QVariant, valueA);
        QFETCH(QString, fieldB);
        QFETCH(QVariant, valueB);
        QFETCH(bool, bLands);
        QFETCH(bool, viaCommitRoutine);
        Dataset &a = m_a->ISC;
        Dataset &b = m_b->ISC;
        // Both operators load the row before A acts, so B's copy is stale once A saves.
        QVERIFY(openMember(*m_a));
        QVERIFY(openMember(*m_b));

        if (fieldA.isEmpty()) {
            a.remove();
        } else {
            a.edit();
            a.setValue(fieldA, valueA);
            save(*m_a, viaCommitRoutine);
        }
        b.edit();
        b.setValue(fieldB, valueB);
        if (bLands) {
            save(*m_b, viaCommitRoutine);
            QVERIFY(sameValue(stored(fieldA), valueA));
            QVERIFY(sameValue(stored(fieldB), valueB));
            return;
        }
        try {
            save(*m_b, viaCommitRoutine);
            QFAIL("a stale edit overwrote another operator's change");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), kStale);
        }
        QCOMPARE(b.state(), Dataset::State::Browse);
        QVERIFY(!b.updatesPending());
        QVERIFY(!m_b->Conn.inTransaction());
        if (fieldA.isEmpty()) {
            // After a deletion, the database holds no rows and B's grid has dropped the row too.
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC")).toInt(), 0);
            QCOMPARE(b.recordCount(), 0); // gone from B's grid as well
            return;
        }
        // The database keeps A's change, and B's grid shows it after reading the row again.
        QVERIFY(sameValue(stored(fieldA), valueA));
        // B's dataset shows A's value, not B's refused one.
        QVERIFY(sameValue(b.value(fieldA), valueA));
        QCOMPARE(b.recordCount(), 1);
    }

    void lockedRowGivesTheLockMessageInTime_data()
    {
        addSaveColumn();
        QTest::newRow("post") << false;
        QTest::newRow("CommitISC") << true;
    }

    void lockedRowGivesTheLockMessageInTime()
    {
        QFETCH(bool, viaCommitRoutine);
        Dataset &isc = m_a->ISC;
        QVERIFY(openMember(*m_a));
        isc.edit();
        isc.setValue(QStringLiteral("NOTE"), QStringLiteral("mia nota"));

        // Another attachment keeps an uncommitted update of the same row open until it is
        // released.
        RowHolder other(m_db->location(), QStringLiteral("UPDATE ISC SET TEL = '0783 9' WHERE ID = %1").arg(m_id));
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        QElapsedTimer waited;
        waited.start();
        try {
            save(*m_a, viaCommitRoutine);
            QFAIL("a save went through a row that another operator holds");
        } catch (const DbError &e) {
            // The lock conflict is reported with its own kind and fixed message, not as a stale
            // row.
            QCOMPARE(e.kind(), DbError::Kind::LockConflict);
            QCOMPARE(e.message(), DbError::kLockConflictMessage);
        }
        // Within the time-out, not after the other operator let go.
        QVERIFY2(waited.elapsed() < (m_a->Conn.lockTimeout() + 20) * 1000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(stored(QStringLiteral("NOTE")).isNull());
        QVERIFY(!m_a->Conn.inTransaction());
        // The operator's edit is still there, unsaved, and a retry saves it.
        QVERIFY(isc.state() == Dataset::State::Edit);
        QCOMPARE(isc.text(QStringLiteral("NOTE")), QStringLiteral("mia nota"));
        other.release();
        save(*m_a, viaCommitRoutine);
        QCOMPARE(isc.state(), Dataset::State::Browse);
        QCOMPARE(stored(QStringLiteral("NOTE")).toString(), QStringLiteral("mia nota"));
        // TEL is still the original, because the holder's update was rolled back when it let go.
        QCOMPARE(stored(QStringLiteral("TEL")).toString(), QStringLiteral("0783 1"));
    }
};

QTEST_GUILESS_MAIN(TestConcurrentSaves)
#include "tst_concurrentsaves_db.moc"
