/*
 * Runs the data module Tdm against a fresh member database for each test and checks what its
 * datasets show and write against direct SQL through TestDatabase. init seeds five members, two
 * schools and a class before the module is made, and points the module at the database without
 * connecting; cleanup destroys the module first, then the database, then the scripted dialogs that
 * answer and record the module's prompts. Each test drives a Dataset (ISC, SCU, CLA or UTN)
 * through opening, moving, sorting, filtering, editing, cached updates and bulk mode. It then
 * compares the shown rows, the emitted signals and the stored rows.
 */
#include "app/AppConfig.h"
#include "app/SilentAbort.h"
#include "data/KeySelection.h"
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// The data module against a real member database: on the local file, and (as
// tst_dataset_db_server) through the Firebird server.
class TestDataset : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The module under test, rebuilt by init for every test so no open dataset or connection
    // carries over.
    std::unique_ptr<Tdm> m_dm;
    // Answers and records every confirmation and error dialog the module raises; the delete and
    // incomplete-account tests script its answer and read back what was shown.
    std::unique_ptr<ScriptedDialogs> m_dialogs;

    // The condition is pasted after WHERE as given, so callers pass whole SQL conditions,
    // including the long IN condition of a key selection.
    int count(const QString &where) { return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ") + where).toInt(); }

    // The IDs of the shown rows, in the shown order; also checks that every shown row
    // is found again from its bookmark.
    static QList<int> shownIds(Dataset &ds)
    {
        // Collected as row values rather than through the cursor, so the list follows the shown
        // order after sorting and filtering.
        QList<int> ids;
        const int id = ds.fieldIndex(QStringLiteral("ID"));
        // The row to return to; a negative value means no current row, and then the cursor is left
        // on the last row visited.
        const int keep = ds.currentRow();
        // Moves are bracketed with disableControls/enableControls; cursorAndBookmarks shows that a
        // walk ending back on its starting row then emits no currentRowChanged.
        ds.disableControls();
        for (int row = 0; row < ds.recordCount(); ++row) {
            ids << ds.valueAt(row, id).toInt();
            ds.setCurrentRow(row);
            // A row not found from its own bookmark only warns, so the ID list is still returned
            // and compared.
            if (ds.rowOfBookmark(ds.bookmark()) != row)
                qWarning("row %d is not found from its bookmark", row);
        }
        if (keep >= 0)
            ds.setCurrentRow(keep);
        ds.enableControls();
        return ids;
    }

    // Adds `n` members named M0001, M0002, ... in one statement.
    void addMembers(int n)
    {
        // Member i gets COGN 'M' plus i padded to four digits, NOME 'TERZO' when i is a multiple
        // of 3, else 'ALTRO', and STATO 'I' when i is even, else 'Q'; for i = 6 that is M0006,
        // TERZO, I. So half of any even n have STATO 'I'.
        m_db->exec({QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
                                   "WHILE (i <= %1) DO BEGIN "
                                   "INSERT INTO ISC (COGN, NOME, STATO) VALUES ('M' || LPAD(:i, 4, '0'), "
                                   "IIF(MOD(:i, 3) = 0, 'TERZO', 'ALTRO'), IIF(MOD(:i, 2) = 0, 'I', 'Q')); "
                                   "i = i + 1; END END")
                        .arg(n)});
    }

private Q_SLOTS:
    // A new database and module for each test: tests edit, delete and add rows, and later tests
    // count on the five seeded members.
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        // Rossetti gets an empty EMAIL and BIANCHI a null one, to tell the two apart; VERDI alone
        // has NAS 'N'. The school sequence restarts after the two inserted schools;
        // cancelledSchoolInsertStillUsesItsNumber expects the next school to get 3.
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (COGN, NOME, RUOLO, STATO, EMAIL, USN, PSW, CODMAT) VALUES ('ROSSI', 'MARIO', 'TI', 'I', 'mario@x.it', 'mrossi', 'pw1', 'ATA')"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, RUOLO, STATO, EMAIL, USN, PSW) VALUES ('Rossetti', 'ANNA', 'TD', 'I', '', 'arosse', 'pw2')"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, RUOLO, STATO, EMAIL) VALUES ('BIANCHI', 'LUCA', 'NT', 'D', NULL)"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, STATO, NAS) VALUES ('VERDI', 'EVA', 'X', 'N')"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME) VALUES ('D''ANGELO', 'PIA')"),
            QStringLiteral("INSERT INTO SCU (ID, NOME, COD) VALUES (1, 'IC ORISTANO 1', 'C')"),
            QStringLiteral("INSERT INTO SCU (ID, NOME, COD) VALUES (2, 'LICEO DE CASTRO', 'S')"),
            QStringLiteral("ALTER SEQUENCE GEN_SCU RESTART WITH 2"),
            QStringLiteral("INSERT INTO CLA (SIDI, GRA, DEN) VALUES ('A001', '1', 'ARTE')"),
        });
        // Made after seeding; the connection is opened only when a dataset first needs it, which
        // opensEveryRowWithCleanValues checks.
        m_dm = std::make_unique<Tdm>();
        m_dm->setMemberDatabase(m_db->location());
    }

    void cleanup()
    {
        // Reverse order of creation: the module goes before the database it is attached to and
        // before the dialogs it may still call.
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    void opensEveryRowWithCleanValues()
    {
        Dataset &isc = m_dm->ISC;
        // The tester checks the model's signals and indexes at every change during the test and
        // fails it through QtTest.
        QAbstractItemModelTester tester(&isc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        QVERIFY(m_dm->Conn.isConnected()); // connected on demand
        QVERIFY(m_dialogs->waitCount > 0);   // hourglass while the command ran
        // Zero means every hourglass shown while the command ran was also taken down.
        QCOMPARE(m_dialogs->waitDepth, 0);
        QCOMPARE(isc.recordCount(), 5);
        QCOMPARE(isc.rowCount(), 5);
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("ROSSI")));
        // Fixed-length text comes back without its padding.
        QCOMPARE(isc.value(QStringLiteral("RUOLO")).toString(), QStringLiteral("TI"));
        QCOMPARE(isc.value(QStringLiteral("CODMAT")).toString(), QStringLiteral("ATA"));
        QCOMPARE(isc.data(isc.index(isc.currentRow(), isc.fieldIndex(QStringLiteral("RUOLO")))).toString(), QStringLiteral("TI"));
        // Read from the view's role, not the stored value: RUOLO is shown centred.
        QCOMPARE(isc.data(isc.index(0, isc.fieldIndex(QStringLiteral("RUOLO"))), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(isc.value(QStringLiteral("ID")).toInt() > 0);
        // Null stays apart from the empty text.
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("Rossetti")));
        QVERIFY(!isc.isNull(QStringLiteral("EMAIL")));
        QCOMPARE(isc.text(QStringLiteral("EMAIL")), QString());
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("BIANCHI")));
        QVERIFY(isc.isNull(QStringLiteral("EMAIL")));
        // The stored statement leaves hidden members out.
        isc.close();
        isc.setSql(isc.storedSql());
        isc.open();
        QCOMPARE(isc.recordCount(), 4);
    }

    void partialColumnListFailsClearly()
    {
        Dataset &isc = m_dm->ISC;
        try {
            // The select leaves out columns the dataset needs; the error names the table and
            // SESSO, one of the missing columns.
            isc.open(QStringLiteral("SELECT COGN, NOME, CF FROM ISC"));
            QFAIL("a partial column list was accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::FieldMissing);
            QVERIFY2(e.message().contains(QStringLiteral("ISC")) && e.message().contains(QStringLiteral("SESSO")), qPrintable(e.message()));
        }
        // After the refused open the dataset is left closed.
        QVERIFY(!isc.isActive());
        // A broken statement reports the engine's words.
        QVERIFY_THROWS_EXCEPTION(DbError, isc.open(QStringLiteral("SELECT * FROM NOSUCHTABLE")));
    }

    void cursorAndBookmarks()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        // Counts only moves that reach the controls; moves made while controls are disabled are
        // held back.
        QSignalSpy moved(&isc, &Dataset::currentRowChanged);
        int n = 0;
        isc.disableControls();
        for (isc.first(); !isc.eof(); isc.next())
            ++n;
        QCOMPARE(n, 5);
        // After the loop the cursor is past the end, and recNo counts from 1, so 5 rows give 5.
        QCOMPARE(isc.recNo(), 5);
        isc.first();
        isc.enableControls();
        // Walking while disabled and ending on the first row again gives no signal at all.
        QCOMPARE(moved.count(), 0); // nothing moved in the end: the controls were not bothered
        isc.last();
        QCOMPARE(moved.count(), 1);
        isc.prior();
        // From the last row (recNo 5), prior gives 4.
        QCOMPARE(isc.recNo(), 4);
        QVERIFY(!isc.bof());

        QVERIFY(isc.locate(QStringLiteral("NOME"), QStringLiteral("EVA")));
        const auto mark = isc.bookmark();
        // Descending by COGN, so first() then lands on VERDI, while the cursor stays on EVA
        // through the re-sort.
        isc.setSort(QStringLiteral("COGN"), true);
        QCOMPARE(isc.value(QStringLiteral("NOME")).toString(), QStringLiteral("EVA")); // the sort keeps the row
        isc.first();
        QCOMPARE(isc.value(QStringLiteral("COGN")).toString(), QStringLiteral("VERDI"));
        // STATO 'X' is VERDI and 'I' is ROSSI and Rossetti, so 3 rows are shown.
        isc.setFilter(QStringLiteral("[STATO]='X' OR [STATO]='I'"));
        isc.setFiltered(true);
        QCOMPARE(isc.recordCount(), 3);
        QVERIFY(isc.gotoBookmark(mark));
        QCOMPARE(isc.value(QStringLiteral("NOME")).toString(), QStringLiteral("EVA"));
        // Changing the filter while filtering is on applies at once: only BIANCHI (STATO 'D') is
        // left, so EVA's bookmark no longer finds a row.
        isc.setFilter(QStringLiteral("[STATO]='D'"));
        QVERIFY(!isc.gotoBookmark(mark)); // filtered out
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("BIANCHI")));
        // locate searches only the shown rows: ROSSI exists but is filtered out.
        QVERIFY(!isc.locate(QStringLiteral("COGN"), QStringLiteral("ROSSI")));
    }

    void rowConditionAndOrderSurviveReopening()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        // The trailing star matches any ending and the match keeps case: ROSSI fits 'RO*',
        // Rossetti fits neither 'RO*' nor 'ro*'.
        isc.setFilter(QStringLiteral("[COGN]='RO*' OR [COGN]='ro*'"));
        isc.setFiltered(true);
        QCOMPARE(isc.recordCount(), 1); // "Rossetti" is neither RO… nor ro…
        // Malformed text is refused and leaves the condition as it was.
        QVERIFY_THROWS_EXCEPTION(ConditionError, isc.setFilter(QStringLiteral("[COGN]='RO")));
        QCOMPARE(isc.filter(), QStringLiteral("[COGN]='RO*' OR [COGN]='ro*'"));
        QCOMPARE(isc.recordCount(), 1);
        isc.setFiltered(false);
        QCOMPARE(isc.recordCount(), 5);

        // The sort is set while the old result is shown and must still hold after the new open:
        // ascending by NOME.
        isc.setSort(QStringLiteral("NOME"), false);
        // NAS IS NULL leaves out VERDI, the only member with NAS 'N', so four names remain.
        isc.open(QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL ORDER BY COGN, NOME"));
        QStringList names;
        for (isc.first(); !isc.eof(); isc.next())
            names << isc.text(QStringLiteral("NOME"));
        QCOMPARE(names, (QStringList{"ANNA", "LUCA", "MARIO", "PIA"}));
        isc.setSort(QStringLiteral("NOME"), true);
        isc.first();
        QCOMPARE(isc.text(QStringLiteral("NOME")), QStringLiteral("PIA"));
    }

    void sortingThenFilteringKeepsTheOrder()
    {
        // 30 generated members plus the 5 seeded ones make the 35 rows checked below.
        addMembers(30);
        Dataset &isc = m_dm->ISC;
        QAbstractItemModelTester tester(&isc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        const QString condition = QStringLiteral("[NOME]='TERZO' OR [COGN]='R*'");
        // Recomputes the filter condition from the stored values, giving the expected list
        // independently of the dataset's own filtering.
        auto meets = [&](int id) {
            const QString nome = m_db->scalar(QStringLiteral("SELECT NOME FROM ISC WHERE ID = %1").arg(id)).toString();
            const QString cogn = m_db->scalar(QStringLiteral("SELECT COGN FROM ISC WHERE ID = %1").arg(id)).toString();
            return nome == QLatin1String("TERZO") || cogn.startsWith(QLatin1Char('R'));
        };

        // Sorted by a column full of ties (NOME): equal names keep the result's order.
        isc.setSort(QStringLiteral("NOME"), true);
        const QList<int> sorted = shownIds(isc);
        QCOMPARE(sorted.size(), 35);
        // Each neighbouring pair must fall in descending NOME, or be equal with the smaller ID
        // first; COALESCE makes a null name compare as the empty text.
        for (int i = 1; i < sorted.size(); ++i) {
            const QString a = m_db->scalar(QStringLiteral("SELECT COALESCE(NOME, '') FROM ISC WHERE ID = %1").arg(sorted[i - 1])).toString();
            const QString b = m_db->scalar(QStringLiteral("SELECT COALESCE(NOME, '') FROM ISC WHERE ID = %1").arg(sorted[i])).toString();
            QVERIFY2(a > b || (a == b && sorted[i - 1] < sorted[i]), qPrintable(a + QLatin1Char('/') + b));
        }
        // Twice on and off, to show that turning the filter off and on again does not drift the
        // order; the filtered list must be the sorted list with the non-matching IDs dropped.
        for (int round = 0; round < 2; ++round) {
            isc.setFilter(condition);
            isc.setFiltered(true);
            QList<int> expected;
            for (int id : sorted)
                if (meets(id))
                    expected << id;
            QCOMPARE(shownIds(isc), expected);
            isc.setFiltered(false);
            QCOMPARE(shownIds(isc), sorted);
        }

        // A posted change of the sorted column, and a new row, find their places at the next change.
        isc.setFilter(condition);
        isc.setFiltered(true);
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("ROSSI")));
        isc.edit();
        isc.setValue(QStringLiteral("NOME"), QStringLiteral("ZENO"));
        isc.post();
        isc.append();
        isc.setValue(QStringLiteral("COGN"), QStringLiteral("RUSSO"));
        isc.setValue(QStringLiteral("NOME"), QStringLiteral("BRUNO"));
        isc.post();
        const int russo = isc.value(QStringLiteral("ID")).toInt();
        // The new condition shows ROSSI (now ZENO) and RUSSO; in descending NOME, ZENO comes
        // before BRUNO, so RUSSO is row 1.
        isc.setFilter(QStringLiteral("[COGN]='RO*' OR [COGN]='RU*'"));
        QCOMPARE(isc.recordCount(), 2);
        QCOMPARE(isc.valueAt(0, isc.fieldIndex(QStringLiteral("NOME"))).toString(), QStringLiteral("ZENO"));
        QCOMPARE(isc.valueAt(1, isc.fieldIndex(QStringLiteral("ID"))).toInt(), russo);
        QCOMPARE(isc.value(QStringLiteral("ID")).toInt(), russo); // the cursor stayed on its row
        // Deleting keeps the order of the others.
        isc.remove();
        isc.setFiltered(false);
        QList<int> expected = sorted;
        const int rossi = m_db->scalar(QStringLiteral("SELECT ID FROM ISC WHERE COGN = 'ROSSI'")).toInt();
        expected.removeOne(rossi);
        expected.prepend(rossi); // "ZENO" comes first, descending
        QCOMPARE(shownIds(isc), expected);
    }

    void cachedChangesUndoneFindTheirPlaceAgain()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        // Ascending by COGN, so an edit to ZZZ moves that row to the end.
        isc.setSort(QStringLiteral("COGN"), false);
        const QList<int> before = shownIds(isc);
        // From here changes stay in the dataset until applied; count at the end shows none reached
        // the database.
        isc.setCachedUpdates(true);
        isc.first();
        isc.edit();
        isc.setValue(QStringLiteral("COGN"), QStringLiteral("ZZZ"));
        isc.post();
        isc.last();
        isc.remove();
        isc.setFilter(QStringLiteral("[COGN]='Z*'"));
        isc.setFiltered(true);
        QCOMPARE(isc.recordCount(), 1);
        isc.setFiltered(false);
        // The edited first row (now ZZZ) is shown last after the re-sort.
        QCOMPARE(shownIds(isc).last(), before.first());
        // cancelUpdates drops the cached edit and delete; toggling the filter makes the rows take
        // their sorted places, so the original order returns with the deleted row back.
        isc.cancelUpdates();
        isc.setCachedUpdates(false);
        isc.setFiltered(true);
        isc.setFiltered(false);
        QCOMPARE(shownIds(isc), before);
        QCOMPARE(count(QStringLiteral("COGN = 'ZZZ'")), 0);
    }

    void bulkModeSendsOneReset()
    {
        // 20 generated plus 5 seeded members: 25 rows to edit, 24 after one removal.
        addMembers(20);
        Dataset &isc = m_dm->ISC;
        QAbstractItemModelTester tester(&isc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        isc.setCurrentRow(3);
        QSignalSpy changed(&isc, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&isc, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&isc, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&isc, &Dataset::currentRowChanged);
        QSignalSpy state(&isc, &Dataset::stateChanged);
        QSignalSpy bulk(&isc, &Dataset::bulkChanged);
        {
            // While a Bulk guard lives, the dataset emits none of the row, reset, cursor or state
            // signals counted inside the block.
            Dataset::Bulk walk(isc);
            QVERIFY(isc.inBulk());
            for (isc.first(); !isc.eof(); isc.next()) {
                isc.edit();
                isc.setValue(QStringLiteral("NOTE"), QStringLiteral("rivisto"));
                isc.post();
            }
            isc.first();
            isc.remove();
            isc.setFilter(QStringLiteral("[STATO]='I'"));
            isc.setFiltered(true);
            // A second guard inside the first; after both end there is still one reset and one
            // cursor signal, which carries the final current row.
            Dataset::Bulk nested(isc);
            isc.setFiltered(false);
            QCOMPARE(changed.count() + reset.count() + removed.count() + moved.count() + state.count(), 0);
        }
        QVERIFY(!isc.inBulk());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().first().toInt(), isc.currentRow());
        QCOMPARE(bulk.count(), 2);
        // 25 rows were marked, and the removed one was among them, leaving 24.
        QCOMPARE(count(QStringLiteral("NOTE = 'rivisto'")), 24);
        QCOMPARE(isc.recordCount(), 24);
    }

    void selectionOfThousandsOfMembersReadsBack()
    {
        // 3200 generated members plus the 5 seeded: sorted by COGN, M0001 to M3200 are the only
        // names starting with M.
        addMembers(3200);
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        KeySelection selection(QStringLiteral("ID"));
        // Every member named M... but the last 200.
        for (int row = 0; row < isc.recordCount() && selection.count() < 3000; ++row) {
            if (isc.valueAt(row, isc.fieldIndex(QStringLiteral("COGN"))).toString().startsWith(QLatin1Char('M')))
                selection.add(selection.keyAt(isc, row));
        }
        QCOMPARE(selection.count(), 3000);
        auto selectedShown = [&] { return int(selection.shownRows(isc).size()); };

        isc.setSort(QStringLiteral("NOME"), true);
        QCOMPARE(selectedShown(), 3000);
        isc.setFilter(QStringLiteral("[STATO]='I'"));
        isc.setFiltered(true);
        // Of M0001 to M3000 the even ones have STATO 'I': 1500 stay selected and shown.
        QCOMPARE(selectedShown(), 1500);
        isc.setFiltered(false);
        // The selection holds keys, not row numbers, so a refresh leaves all 3000 found again.
        isc.refresh();
        QCOMPARE(selectedShown(), 3000);

        // Twice the IN list that Firebird takes: read back exactly the selected members.
        const QString condition = selection.inCondition();
        // Exactly one OR: the keys are split into two lists joined in one condition.
        QCOMPARE(condition.count(QStringLiteral(" OR ")), 1);
        isc.open(QStringLiteral("SELECT * FROM ISC WHERE ") + condition + QStringLiteral(" ORDER BY COGN, NOME"));
        QCOMPARE(isc.recordCount(), 3000);
        QCOMPARE(selectedShown(), 3000);
        QCOMPARE(count(condition), 3000);
        m_dm->FQ.execSql(QStringLiteral("UPDATE ISC SET NAS='N' WHERE ") + condition);
        QCOMPARE(count(QStringLiteral("NAS = 'N'")), 3001); // and VERDI, hidden before
    }

    void refreshStaysOnTheSameRow()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("ROSSI")));
        const int id = isc.value(QStringLiteral("ID")).toInt();
        // Another operator adds members that sort before it and renames it.
        m_db->exec({QStringLiteral("INSERT INTO ISC (COGN, NOME) VALUES ('ABATE', 'ADA')"),
                    QStringLiteral("INSERT INTO ISC (COGN, NOME) VALUES ('ALBA', 'ALDO')"),
                    QStringLiteral("UPDATE ISC SET NOME = 'MARIO G.' WHERE ID = %1").arg(id)});
        // ABATE and ALBA sort before ROSSI and move its row down by two; the cursor follows the
        // member's ID, not its row number, and shows the new name.
        isc.refresh();
        QCOMPARE(isc.recordCount(), 7);
        QCOMPARE(isc.value(QStringLiteral("ID")).toInt(), id);
        QCOMPARE(isc.text(QStringLiteral("NOME")), QStringLiteral("MARIO G."));
    }

    void editInsertDeleteReachTheDatabase()
    {
        Dataset &isc = m_dm->ISC;
        QAbstractItemModelTester tester(&isc, QAbstractItemModelTester::FailureReportingMode::QtTest);
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("BIANCHI")));
        isc.edit();
        isc.setValue(QStringLiteral("NOTE"), QStringLiteral("telefonare"));
        // RUOLO is fixed-length text; the count checks the written value matches 'TD' as set.
        isc.setValue(QStringLiteral("RUOLO"), QStringLiteral("TD"));
        isc.post();
        QCOMPARE(count(QStringLiteral("NOTE = 'telefonare' AND RUOLO = 'TD'")), 1);
        // The empty text is written as such, not as null, and null as null.
        isc.edit();
        // An explicit empty string and an empty QVariant: the first must be stored as '', the
        // second as null.
        isc.setValue(QStringLiteral("EMAIL"), QString(QLatin1String("")));
        isc.setValue(QStringLiteral("NOTE"), QVariant());
        isc.post();
        QCOMPARE(count(QStringLiteral("COGN = 'BIANCHI' AND EMAIL = '' AND NOTE IS NULL")), 1);
        // Rereads from the database, so the null and empty states are those stored, not those
        // cached.
        isc.refresh();
        QVERIFY(!isc.isNull(QStringLiteral("EMAIL")));
        QVERIFY(isc.isNull(QStringLiteral("NOTE")));

        isc.append();
        // append puts the dataset in Insert state with a new row not yet stored.
        QCOMPARE(isc.state(), Dataset::State::Insert);
        isc.setValue(QStringLiteral("COGN"), QStringLiteral("NUOVO"));
        // A leap day, checked to come back from the database as the same date.
        isc.setValue(QStringLiteral("NDATA"), QDate(1980, 2, 29));
        isc.post();
        // Above 5, the seeded members' count, so the ID is a new one.
        const int newId = isc.value(QStringLiteral("ID")).toInt(); // given back by the database
        QVERIFY(newId > 5);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT NDATA FROM ISC WHERE ID = %1").arg(newId)).toDate(), QDate(1980, 2, 29));
        QCOMPARE(isc.recordCount(), 6);

        // An inserted row that is cancelled leaves neither a shown nor a stored row.
        isc.insert();
        isc.setValue(QStringLiteral("COGN"), QStringLiteral("ANNULLATO"));
        isc.cancel();
        QCOMPARE(isc.recordCount(), 6);
        QCOMPARE(count(QStringLiteral("COGN = 'ANNULLATO'")), 0);

        QVERIFY(isc.locate(QStringLiteral("ID"), newId));
        isc.remove();
        QCOMPARE(isc.recordCount(), 5);
        QCOMPARE(count(QStringLiteral("ID = %1").arg(newId)), 0);
    }

    void duplicateCredentialsAreRefusedAndUndone_data()
    {
        QTest::addColumn<bool>("throughCommitRoutine");
        // The same duplicate is saved once by post and once through CommitISC; both must refuse it
        // the same way.
        QTest::newRow("post") << false;
        QTest::newRow("CommitISC") << true;
    }

    void duplicateCredentialsAreRefusedAndUndone()
    {
        QFETCH(bool, throughCommitRoutine);
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("Rossetti")));
        isc.edit();
        isc.setValue(QStringLiteral("NOTE"), QStringLiteral("cambiato"));
        // ROSSI's user name and password, given to Rossetti together with a NOTE change.
        isc.setValue(QStringLiteral("USN"), QStringLiteral("mrossi"));
        isc.setValue(QStringLiteral("PSW"), QStringLiteral("pw1"));
        try {
            if (throughCommitRoutine)
                m_dm->CommitISC();
            else
                isc.post();
            QFAIL("duplicate credentials were saved");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("Attenzione: i campi Nome utente e Password devono essere univoci."));
        }
        // After the refusal the row is back in Browse with its stored values, the NOTE change
        // included, and no transaction is left open.
        QCOMPARE(isc.state(), Dataset::State::Browse);
        QCOMPARE(isc.text(QStringLiteral("USN")), QStringLiteral("arosse"));
        QCOMPARE(isc.text(QStringLiteral("NOTE")), QString());
        QCOMPARE(count(QStringLiteral("USN = 'arosse' AND NOTE IS NULL")), 1);
        QVERIFY(!m_dm->Conn.inTransaction());
        // Many members may stay without credentials.
        isc.edit();
        // Null user and password: with Rossetti, BIANCHI, VERDI and D'ANGELO this makes four
        // members without credentials, all accepted.
        isc.setValue(QStringLiteral("USN"), QVariant());
        isc.setValue(QStringLiteral("PSW"), QVariant());
        isc.post();
        QCOMPARE(count(QStringLiteral("USN IS NULL")), 4);
    }

    void commitRoutineCommitsAllOrNothing()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        // Both edits are held in the cache until CommitISC applies them in one go.
        isc.setCachedUpdates(true);
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("BIANCHI")));
        isc.edit();
        isc.setValue(QStringLiteral("NOTE"), QStringLiteral("prima"));
        isc.post(); // cached, applied first
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("Rossetti")));
        isc.edit();
        isc.setValue(QStringLiteral("USN"), QStringLiteral("mrossi"));
        isc.setValue(QStringLiteral("PSW"), QStringLiteral("pw1")); // fails on apply
        // The second cached change has ROSSI's credentials and is refused while the changes are
        // applied.
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm->CommitISC());
        QCOMPARE(count(QStringLiteral("NOTE = 'prima'")), 0); // the good row was rolled back too
        // After the failed commit cached updates are off and nothing is pending.
        QVERIFY(!isc.cachedUpdates());
        QVERIFY(!isc.updatesPending());
        QVERIFY(isc.locate(QStringLiteral("COGN"), QStringLiteral("BIANCHI")));
        QVERIFY(isc.isNull(QStringLiteral("NOTE"))); // the screen shows what is stored

        // And a clean change is committed.
        isc.edit();
        // Edited without cached updates, then saved by CommitISC.
        isc.setValue(QStringLiteral("PAGANTE"), QStringLiteral("SI"));
        m_dm->CommitISC();
        QCOMPARE(count(QStringLiteral("COGN = 'BIANCHI' AND PAGANTE = 'SI'")), 1);
        // A new member saved by the routine gets its identifier, with its empty texts kept.
        isc.append();
        isc.setValue(QStringLiteral("COGN"), QStringLiteral("CACHED"));
        isc.setValue(QStringLiteral("EMAIL"), QString(QLatin1String("")));
        m_dm->CommitISC();
        // The stored member's ID is shown in the dataset, and the empty EMAIL is stored as '' and
        // not as null.
        QVERIFY(isc.value(QStringLiteral("ID")).toInt() > 5);
        QCOMPARE(count(QStringLiteral("COGN = 'CACHED' AND EMAIL = ''")), 1);
        QVERIFY(!m_dm->Conn.inTransaction());
    }

    void cancelledSchoolInsertStillUsesItsNumber()
    {
        Dataset &scu = m_dm->SCU;
        scu.open();
        // The school's ID is taken at append, before anything is stored.
        scu.append();
        QCOMPARE(scu.value(QStringLiteral("ID")).toInt(), 3);
        // Cancelling does not give the number back: the next append gets 4.
        scu.cancel();
        scu.append();
        QCOMPARE(scu.value(QStringLiteral("ID")).toInt(), 4);
        scu.setValue(QStringLiteral("NOME"), QStringLiteral("CPIA ORISTANO"));
        scu.setValue(QStringLiteral("COD"), QStringLiteral("A"));
        scu.post();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT NOME FROM SCU WHERE ID = 4")).toString(), QStringLiteral("CPIA ORISTANO"));
    }

    void deleteConfirmations_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("school") << "SCU" << "Orvia Nova: conferma eliminazione scuola" << "Eliminare la scuola selezionata?";
        QTest::newRow("class") << "CLA" << "Orvia Nova: conferma eliminazione" << "Eliminare la classe selezionata?";
        QTest::newRow("user") << "UTN" << "Orvia Nova: conferma eliminazione utente" << "Eliminare l'utente selezionato?";
    }

    void deleteConfirmations()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // The row's name picks the dataset and, below, is also used as the table name.
        Dataset &ds = dataset == QLatin1String("SCU") ? m_dm->SCU : dataset == QLatin1String("CLA") ? m_dm->CLA : m_dm->UTN;
        QSignalSpy schoolCleared(m_dm.get(), &Tdm::schoolSelectionCleared);
        QSignalSpy classCleared(m_dm.get(), &Tdm::classSelectionCleared);
        ds.open();
        const int before = ds.recordCount();
        const QString table = dataset;
        const int stored = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();

        // Answering No makes remove throw SilentAbort after one Yes/No question with the given
        // caption and text; no row is removed and no selection signal fires.
        m_dialogs->answer(Dialogs::Answer::No);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, ds.remove());
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, caption);
        QCOMPARE(m_dialogs->last().text, text);
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Question);
        QCOMPARE(m_dialogs->last().buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(ds.recordCount(), before);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), stored);
        QCOMPARE(schoolCleared.count() + classCleared.count(), 0);

        // With Yes the row goes from both the dataset and the table; only deleting a school clears
        // the school selection, and only deleting a class clears the class selection.
        m_dialogs->answer(Dialogs::Answer::Yes);
        ds.remove();
        QCOMPARE(ds.recordCount(), before - 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), stored - 1);
        QCOMPARE(schoolCleared.count(), dataset == QLatin1String("SCU") ? 1 : 0);
        QCOMPARE(classCleared.count(), dataset == QLatin1String("CLA") ? 1 : 0);
    }

    void incompleteUserAccountIsExplained()
    {
        Dataset &utn = m_dm->UTN;
        utn.open();
        utn.append();
        // USN and PSW are set but the third required field is not, so the row cannot be saved.
        utn.setValue(QStringLiteral("USN"), QStringLiteral("mario"));
        utn.setValue(QStringLiteral("PSW"), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(SilentAbort, utn.post());
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica campi obbligatori"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Per poter salvare devi prima completare tutti i tre campi obbligatori."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
        // The incomplete row is discarded: the dataset is back in Browse and the count stays at 1.
        QCOMPARE(utn.state(), Dataset::State::Browse);
        QCOMPARE(utn.recordCount(), 1);
    }

    void lostConnectionGoesToTheRecoveryHook()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        int asked = 0, restored = 0;
        // The first lost connection asks for Retry, the second for OfflineAbort; each call is
        // counted.
        m_dm->Conn.onRecover = [&](const DbError &e) {
            ++asked;
            Q_ASSERT(e.kind() == DbError::Kind::LostConnection);
            return asked == 1 ? Connection::RecoverAction::Retry : Connection::RecoverAction::OfflineAbort;
        };
        m_dm->Conn.onRestored = [&] { ++restored; };
        auto cutEveryoneElse = [&] {
            // Firebird ends any attachment whose row is deleted from MON$ATTACHMENTS; keeping
            // CURRENT_CONNECTION leaves the helper's own link and cuts the module's.
            m_db->exec({QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")});
        };
        cutEveryoneElse();
        // The refresh meets the lost connection, asks the hook once, reconnects and calls
        // onRestored, then shows all 5 rows.
        isc.refresh(); // retried on a new connection
        QCOMPARE(asked, 1);
        QCOMPARE(restored, 1);
        QCOMPARE(isc.recordCount(), 5);

        cutEveryoneElse();
        // The second cut gets OfflineAbort: refresh throws SilentAbort and the connection is left
        // closed.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, isc.refresh()); // taken off line
        QCOMPARE(asked, 2);
        QVERIFY(!m_dm->Conn.isConnected());
        QVERIFY(isc.isActive());
        // The dataset stays open with the rows it had.
        QCOMPARE(isc.recordCount(), 5); // the rows stay on screen
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset_db.moc"
