#include "app/AppConfig.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// How a dataset reads its rows: straight through the engine's client library with the same
// values the Qt driver gave, and, for a view, a slice at a time with the first screen at once
// and nothing of the result changed by the slicing. On the local file and (as
// tst_fetchslices_db_server) through the Firebird server.
class TestFetchSlices : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    static constexpr int kMembers = 3000;

    // Every field of every shown row, with its kind: two reads must agree value by value.
    static QStringList rows(Dataset &ds)
    {
        QStringList out;
        QStringList head;
        for (const FieldDef &f : ds.fields())
            head << f.name + QLatin1Char(':') + QString::number(int(f.type));
        out << head.join(QLatin1Char('|'));
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < ds.fieldCount(); ++c) {
                const QVariant v = ds.valueAt(r, c);
                row << (v.isNull() ? QStringLiteral("<null>")
                                   : QString::fromLatin1(v.metaType().name()) + QLatin1Char('=') + v.toString());
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    static QList<int> ids(Dataset &ds)
    {
        QList<int> out;
        const int id = ds.fieldIndex(QStringLiteral("ID"));
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.valueAt(r, id).toInt();
        return out;
    }

    static bool waitForFetch(Dataset &ds)
    {
        QElapsedTimer t;
        t.start();
        while (ds.fetching() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !ds.fetching();
    }

    // The rows of a plain open of the same statement, on a dataset of its own.
    QStringList plain(const QString &sql, const QVariantMap &params = {})
    {
        Dataset ds(QStringLiteral("plain"), &m_dm->Conn);
        ds.setFieldDefs(Tdm::iscFields());
        ds.open(sql, params);
        return rows(ds);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create(kMembers);
        // Every kind of value of the schema: accents, quotes, empty text beside null, padding
        // of fixed-length text, the widest text, dates far apart.
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (COGN, NOME, SESSO, NDATA, NPROV, CAP, NOTE, STATO, CODMAT, EMAIL, PAGANTE) "
                           "VALUES ('NICOLÒ D''ÀRCO', 'Ćirić Žofie ☃', 'F', '1900-01-01', 'é', '0912', '%1', 'I', 'AB', '', 'SI')")
                .arg(QString(200, QChar(0x00E8))),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, NDATA, ISCDATA, CAP, RUOLO) VALUES ('  SPAZI  ', ' ', '2099-12-31', '1858-11-17', '', 'TI')"),
            QStringLiteral("INSERT INTO ISC (ID) VALUES (-7)"),
            QStringLiteral("INSERT INTO SCU (ID, NOME, COD, COMUNE) VALUES (32767, 'ISTITUTO ÀÈÌ', 'C', NULL)"),
            QStringLiteral("INSERT INTO CLA (SIDI, GRA, DEN) VALUES ('Ä1', 'T', NULL)"),
        });
        m_dm = std::make_unique<Tdm>();
        m_dm->setMemberDatabase(m_db->location());
    }

    void cleanupTestCase()
    {
        ResultCursor::setDirectReads(true);
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    void init() { ResultCursor::setDirectReads(true); }

    void directReadsGiveWhatTheDriverGave_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("sql");
        QTest::newRow("members") << "ISC" << "SELECT * FROM ISC ORDER BY COGN, NOME, ID";
        QTest::newRow("schools") << "SCU" << "SELECT * FROM SCU ORDER BY ID";
        QTest::newRow("classes") << "CLA" << "SELECT * FROM CLA ORDER BY SIDI, GRA";
        QTest::newRow("accounts") << "UTN" << "SELECT * FROM UTN";
        // The general query takes its fields from each result.
        QTest::newRow("any members") << "FQ" << "SELECT * FROM ISC ORDER BY ID";
        QTest::newRow("any schools") << "FQ" << "SELECT * FROM SCU ORDER BY ID";
        QTest::newRow("expressions") << "FQ"
                                     << "SELECT COUNT(*) AS N, MAX(NDATA) AS D, CAST(NULL AS INTEGER) AS Z, 'AB' AS T, "
                                        "CAST('x' AS CHAR(3)) AS C, CURRENT_DATE - NDATA AS DAYS FROM ISC GROUP BY NDATA "
                                        "ORDER BY 2 NULLS FIRST";
        QTest::newRow("timestamps and decimals") << "FQ"
                                                 << "SELECT CAST('2024-03-01 10:11:12' AS TIMESTAMP) AS TS, "
                                                    "CAST(1.25 AS NUMERIC(9,2)) AS AMOUNT, TRUE AS B FROM RDB$DATABASE";
    }

    void directReadsGiveWhatTheDriverGave()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, sql);
        Dataset &d = dataset == QLatin1String("ISC") ? m_dm->ISC
                     : dataset == QLatin1String("SCU") ? m_dm->SCU
                     : dataset == QLatin1String("CLA") ? m_dm->CLA
                     : dataset == QLatin1String("UTN") ? m_dm->UTN
                                                       : m_dm->FQ;
        ResultCursor::setDirectReads(false);
        d.open(sql);
        const QStringList driver = rows(d);
        d.close();
        ResultCursor::setDirectReads(true);
        d.open(sql);
        const QStringList direct = rows(d);
        d.close();
        QVERIFY(driver.size() > 1);
        QCOMPARE(direct.size(), driver.size());
        for (int i = 0; i < driver.size(); ++i)
            QCOMPARE(direct.at(i), driver.at(i));
    }

    void parametersAndDriverTransaction()
    {
        const QString sql = QStringLiteral("SELECT * FROM ISC WHERE NDATA < :DATA ORDER BY COGN, NOME, ID");
        const QVariantMap params{{QStringLiteral("DATA"), QDate(1960, 1, 1)}};
        ResultCursor::setDirectReads(false);
        const QStringList driver = plain(sql, params);
        ResultCursor::setDirectReads(true);
        QCOMPARE(plain(sql, params), driver);
        QVERIFY(driver.size() > 2);

        // Inside the driver's transaction a read sees what that transaction wrote.
        Connection &c = m_dm->Conn;
        c.startTransaction();
        c.execSql(QStringLiteral("INSERT INTO ISC (COGN, NDATA) VALUES ('NON CONFERMATO', '1950-01-01')"));
        const QStringList inside = plain(sql, params);
        c.rollback();
        QCOMPARE(inside.size(), driver.size() + 1);
        QVERIFY(inside.join(QString()).contains(QStringLiteral("NON CONFERMATO")));
        // A statement the engine refuses reports its words either way.
        QVERIFY_THROWS_EXCEPTION(DbError, plain(QStringLiteral("SELECT * FROM NOSUCHTABLE")));
    }

    void viewInSlicesEndsAsAWholeFetch_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::newRow("client library") << true;
        QTest::newRow("driver") << false;
    }

    void viewInSlicesEndsAsAWholeFetch()
    {
        QFETCH(bool, direct);
        ResultCursor::setDirectReads(direct);
        const QString sql = MemberViews::radioViews().at(0).sql;
        const QStringList whole = plain(sql);
        Dataset &isc = m_dm->ISC;
        QAbstractItemModelTester tester(&isc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy finished(&isc, &Dataset::fetchFinished);
        QSignalSpy moved(&isc, &Dataset::currentRowChanged);
        isc.openInSlices(sql);
        // The first screen is there, and the rest still to come.
        QVERIFY(isc.fetching());
        QVERIFY(isc.rowCount() >= 50);
        QVERIFY(isc.rowCount() < whole.size() - 1);
        QCOMPARE(isc.currentRow(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(waitForFetch(isc));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(isc.rowCount(), whole.size() - 1);
        QCOMPARE(isc.currentRow(), 0);
        QCOMPARE(moved.count(), 1); // to the first row, once
        QCOMPARE(rows(isc), whole);
        isc.close();
    }

    void whatNeedsEveryRowCompletesTheFetch()
    {
        Dataset &isc = m_dm->ISC;
        const QString sql = MemberViews::radioViews().at(0).sql;
        const QStringList whole = plain(sql);
        const int all = whole.size() - 1;

        // The count.
        isc.openInSlices(sql);
        QVERIFY(isc.fetching());
        QCOMPARE(isc.recordCount(), all);
        QVERIFY(!isc.fetching());
        QCOMPARE(rows(isc), whole);

        // A search typed while rows come in lists what it lists after they came.
        const QString search = QStringLiteral("[COGN]='R*' OR [COGN]='r*'");
        isc.setFilter(search);
        isc.setFiltered(true);
        const QList<int> afterwards = ids(isc);
        QVERIFY(!afterwards.isEmpty() && afterwards.size() < all);
        isc.setFiltered(false);
        isc.openInSlices(sql);
        QVERIFY(isc.fetching());
        isc.setFilter(search);
        isc.setFiltered(true);
        QVERIFY(!isc.fetching());
        QCOMPARE(ids(isc), afterwards);
        isc.setFiltered(false);

        // A walk to the end, a title's ordering, a change of a row.
        isc.openInSlices(sql);
        int walked = 0;
        isc.disableControls();
        for (isc.first(); !isc.eof(); isc.next())
            ++walked;
        isc.enableControls();
        QCOMPARE(walked, all);
        isc.openInSlices(sql);
        isc.setSort(QStringLiteral("NOME"), true);
        QVERIFY(!isc.fetching());
        QCOMPARE(isc.rowCount(), all);
        isc.clearSort();
        // With an ordering of its own the view comes whole.
        isc.setSort(QStringLiteral("NOME"), false);
        isc.openInSlices(sql);
        QVERIFY(!isc.fetching());
        isc.clearSort();
        isc.openInSlices(sql);
        isc.edit();
        QVERIFY(!isc.fetching());
        isc.cancel();
        QCOMPARE(rows(isc), whole);
        isc.close();
    }

    void aNewViewReplacesAFetchUnderWay()
    {
        Dataset &isc = m_dm->ISC;
        const QString first = MemberViews::radioViews().at(0).sql;
        const QString second = QStringLiteral("SELECT * FROM ISC WHERE STATO='I' ORDER BY COGN, NOME");
        const QStringList expected = plain(second);
        QAbstractItemModelTester tester(&isc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy finished(&isc, &Dataset::fetchFinished);
        isc.openInSlices(first);
        QVERIFY(isc.fetching());
        isc.openInSlices(second);
        QVERIFY(isc.fetching());
        QVERIFY(waitForFetch(isc));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(rows(isc), expected);
        // Closing gives a fetch up, with nothing left to come in afterwards.
        isc.openInSlices(first);
        isc.close();
        QVERIFY(!isc.fetching());
        QTest::qWait(50);
        QCOMPARE(isc.rowCount(), 0);
        QCOMPARE(finished.count(), 1);
        // Off line the rows are kept, all of them; a disconnection closes.
        isc.openInSlices(first);
        QVERIFY(isc.fetching());
        m_dm->Conn.goOffline();
        QVERIFY(!isc.fetching());
        QCOMPARE(rows(isc), plain(first)); // plain() connects again on demand
        isc.openInSlices(first);
        m_dm->Conn.disconnect();
        QVERIFY(!isc.fetching());
        QVERIFY(!isc.isActive());
    }
};

QTEST_GUILESS_MAIN(TestFetchSlices)
#include "tst_fetchslices_db.moc"
