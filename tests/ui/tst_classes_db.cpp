// The competition-classes register worked by the operator on the demo database: the
// search and its case rules, the count, sorting, the double click to the record form,
// and the classes the database or the form refuses.
#include "data/Tdm.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/DBGrid.h"
#include "ui/main/TfMain.h"
#include "ui/schools/ClassesTab.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QTabWidget>
#include <QtTest>

#include <memory>

class TestClasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void search_data();
    void search();
    void choosingTheColumnTakesTheTextAsTyped();
    void emptyingTheBoxListsEveryClassFromTheTop();
    void gradeTitleSortsDescendingThenAscending();
    void doubleClickOpensTheRecordForm();
    void refusedClassesStayInEdit_data();
    void refusedClassesStayInEdit();
    void deleteAsksAndEmptiesTheSelection();
    void descriptionsCanBeRead();
    void aNewSessionStartsWithEveryClass();

private:
    // Counts straight in the database, past the dataset and the window, so the count is an
    // expectation the code under test cannot shape; `where` is pasted in raw, so callers pass a
    // whole condition, '1=1' for every class.
    int sqlCount(const QString &where) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM CLA WHERE ") + where).toInt();
    }
    // Reads one field of every row in the dataset's present order, so after a search or a title
    // click it gives the list as the grid shows it; an empty dataset gives an empty list.
    QStringList listed(const QString &field) const
    {
        QStringList out;
        const int c = dm->CLA.fieldIndex(field);
        for (int row = 0; row < dm->CLA.recordCount(); ++row)
            out << dm->CLA.valueAt(row, c).toString();
        return out;
    }
    // The count as the operator reads it on the label; text that is not a number turns into 0.
    int shownCount() const { return m_w->text("LabelNumClassi").toInt(); }
    Operator &op() { return m_w->op(); }
    ClassesTab *tab() { return m_w->win().Tab4; }
    // The column is chosen before the text is typed, and the typing is skipped when the choice
    // already failed, so a false result means one of the two operator steps failed.
    bool search(const QString &column, const QString &text)
    {
        return op().choose(QStringLiteral("cbCercaCLA"), column) && op().retype(QStringLiteral("eCercaCLA"), text);
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
};

void TestClasses::initTestCase()
{
    // Set before the database and the window exist, so everything they format afterwards follows
    // the Italian locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_db = std::make_unique<TestDatabase>();
    // Built once for the whole run; rows added by one test stay for the next, so tests that add
    // rows either remove them or count relative to a value read first.
    m_db->create(300);
    // These two rows are what the case rules need: 'a0x1' is found only by the small-letter half
    // of the code condition, and grade 't' only by the small-letter value in GRA IN ('T', 't').
    m_db->exec({
        // Codes and grades typed by hand in small letters.
        QStringLiteral("INSERT INTO CLA (SIDI, GRA, DEN) VALUES ('a0x1', 't', 'arte in minuscolo')"),
        QStringLiteral("INSERT INTO CLA (SIDI, GRA, DEN) VALUES ('a0x2', '2', 'Arte con iniziale')"),
    });
}

void TestClasses::cleanupTestCase()
{
    m_db.reset();
}

void TestClasses::init()
{
    // A fresh window for each test, logged in and on the classes tab.
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
    QVERIFY(op().chooseTab(QStringLiteral("4. Classi di concorso")));
    // Parented to the grid, so the tester goes away with the window in cleanup and until then
    // checks every change the test makes to the grid's model, failing the test through QtTest.
    new QAbstractItemModelTester(tab()->DBGridCLA->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 tab()->DBGridCLA);
}

void TestClasses::cleanup()
{
    m_w.reset();
}

// Each row pairs what is typed with the SQL that must give the same count: code and grade match in
// capitals and in small letters, the description only as typed; for example "A0X" must list the
// rows of SIDI STARTING WITH 'A0X' OR SIDI STARTING WITH 'a0x'.
void TestClasses::search_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");
    QTest::newRow("code, small letters") << "Cod. SIDI" << "a0" << "SIDI STARTING WITH 'A0' OR SIDI STARTING WITH 'a0'";
    QTest::newRow("code, capitals") << "Cod. SIDI" << "A0X" << "SIDI STARTING WITH 'A0X' OR SIDI STARTING WITH 'a0x'";
    QTest::newRow("grade") << "Grado" << "T" << "GRA IN ('T', 't')";
    QTest::newRow("description as typed") << "Denominazione" << "Arte" << "DEN STARTING WITH 'Arte'";
    QTest::newRow("description in capitals") << "Denominazione" << "ARTE" << "DEN STARTING WITH 'ARTE'";
}

void TestClasses::search()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, where);
    QVERIFY(search(column, typed));
    const int expected = sqlCount(where);
    // Without this, an empty result on both sides would pass.
    QVERIFY(expected > 0);
    QCOMPARE(dm->CLA.recordCount(), expected);
    QCOMPARE(shownCount(), expected);
    // A search also puts the cursor back on the first row.
    QCOMPARE(dm->CLA.currentRow(), 0);
}

void TestClasses::choosingTheColumnTakesTheTextAsTyped()
{
    QVERIFY(search(QStringLiteral("Cod. SIDI"), QStringLiteral("a0")));
    QVERIFY(listed(QStringLiteral("SIDI")).contains(QStringLiteral("A001")));
    // Choosing the same column again repeats the search on the text exactly as typed, so "A001",
    // found by the capitals half before, drops out and only the two small-letter codes remain.
    QVERIFY(op().choose(QStringLiteral("cbCercaCLA"), QStringLiteral("Cod. SIDI")));
    QCOMPARE(listed(QStringLiteral("SIDI")), (QStringList{QStringLiteral("a0x1"), QStringLiteral("a0x2")}));
    QCOMPARE(shownCount(), 2);
}

void TestClasses::emptyingTheBoxListsEveryClassFromTheTop()
{
    const int all = sqlCount(QStringLiteral("1=1"));
    QCOMPARE(shownCount(), all);
    QVERIFY(search(QStringLiteral("Grado"), QStringLiteral("2")));
    QVERIFY(shownCount() < all);
    // Moving the cursor off the top first, so the check that emptying the box returns to row 0
    // proves something.
    QVERIFY(op().clickRow(QStringLiteral("DBGridCLA"), 3));
    QVERIFY(op().retype(QStringLiteral("eCercaCLA"), QString()));
    QCOMPARE(shownCount(), all);
    QCOMPARE(dm->CLA.currentRow(), 0);

    QVERIFY(search(QStringLiteral("Grado"), QStringLiteral("2")));
    // The reset button is a second way to the full list, and it also empties the box.
    QVERIFY(op().click(QStringLiteral("bAzzeraCercaClassi")));
    QCOMPARE(m_w->text("eCercaCLA"), QString());
    QCOMPARE(shownCount(), all);
}

// The first click on the grade title sorts descending and marks the title in bold, the second
// ascending; toUpper is there because 'T' and 't' may come in either order at that end.
void TestClasses::gradeTitleSortsDescendingThenAscending()
{
    DBGrid *grid = tab()->DBGridCLA;
    const int position = grid->positionOf(QStringLiteral("GRA"));
    QVERIFY(op().clickTitle(QStringLiteral("DBGridCLA"), position));
    QStringList grades = listed(QStringLiteral("GRA"));
    QCOMPARE(grades.first().toUpper(), QStringLiteral("T"));
    QCOMPARE(grades.last(), QStringLiteral("1"));
    QVERIFY(grid->isTitleBoldAt(position));
    QVERIFY(op().clickTitle(QStringLiteral("DBGridCLA"), position));
    grades = listed(QStringLiteral("GRA"));
    QCOMPARE(grades.first(), QStringLiteral("1"));
    QCOMPARE(grades.last().toUpper(), QStringLiteral("T"));
}

void TestClasses::doubleClickOpensTheRecordForm()
{
    // A double click on a row switches the page control to page 1, the record form.
    QVERIFY(op().doubleClickRow(QStringLiteral("DBGridCLA"), 2));
    QCOMPARE(m_w->win().PageControl->currentIndex(), 1);
}

// Each row breaks one rule: no grade, no code, or the existing code A001; the message column holds
// a piece of the text the refusal must contain.
void TestClasses::refusedClassesStayInEdit_data()
{
    QTest::addColumn<QString>("sidi");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("message"); // a part of what the error display says
    QTest::newRow("no grade") << "Z901" << "" << "Grado";
    QTest::newRow("no code") << "" << "1" << "Cod. SIDI";
    QTest::newRow("code already there") << "A001" << "2" << "A001";
}

void TestClasses::refusedClassesStayInEdit()
{
    QFETCH(QString, sidi);
    QFETCH(QString, grade);
    QFETCH(QString, message);
    const int before = sqlCount(QStringLiteral("1=1"));
    QVERIFY(op().click(QStringLiteral("NavClaAdm/bInsert")));
    // An empty value is not typed at all, so the field stays empty as the insert left it.
    if (!sidi.isEmpty())
        QVERIFY(op().type(QStringLiteral("SIDI"), sidi));
    if (!grade.isEmpty())
        QVERIFY(op().type(QStringLiteral("GRA"), grade));
    QVERIFY(op().type(QStringLiteral("DEN"), QStringLiteral("CLASSE DI PROVA")));
    // Cleared so the single dialog counted next is the refusal.
    m_w->dialogs().clear();
    QVERIFY(op().click(QStringLiteral("NavClaAdm/bPost")));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Error);
    QVERIFY2(m_w->dialogs().last().text.contains(message), qPrintable(m_w->dialogs().last().text));
    // Nothing written, and the operator's text is still there to mend.
    QCOMPARE(dm->CLA.state(), Dataset::State::Insert);
    QCOMPARE(m_w->text("DEN"), QStringLiteral("CLASSE DI PROVA"));
    QCOMPARE(sqlCount(QStringLiteral("1=1")), before);
    // Cancelled so the next data row starts from a browsing dataset.
    QVERIFY(op().click(QStringLiteral("NavClaAdm/bCancel")));
}

void TestClasses::deleteAsksAndEmptiesTheSelection()
{
    // Its own row, written past the window, so the deletion touches none of the classes the other
    // tests count.
    m_db->exec({QStringLiteral("INSERT INTO CLA (SIDI, GRA, DEN) VALUES ('Z999', '1', 'DA TOGLIERE')")});
    // Refresh so the grid sees the row written outside it.
    QVERIFY(op().click(QStringLiteral("NavClaAdm/bRefresh")));
    QVERIFY(dm->CLA.locate(QStringLiteral("SIDI"), QStringLiteral("Z999")));
    QVERIFY(op().clickRow(QStringLiteral("DBGridCLA"), dm->CLA.currentRow()));
    QVERIFY(!tab()->DBGridCLA->keySelection().isEmpty());
    // The Yes answer is queued before the click that asks for confirmation.
    m_w->dialogs().answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(QStringLiteral("NavClaAdm/bDelete")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: conferma eliminazione"));
    QCOMPARE(sqlCount(QStringLiteral("SIDI = 'Z999'")), 0);
    QVERIFY(tab()->DBGridCLA->keySelection().isEmpty());
}

void TestClasses::descriptionsCanBeRead()
{
    DBGrid *grid = tab()->DBGridCLA;
    // The longest description by character count, read from the database; its width in the grid's
    // font is the least the column must show.
    const QString longest =
        m_db->scalar(QStringLiteral("SELECT FIRST 1 DEN FROM CLA ORDER BY CHAR_LENGTH(DEN) DESC")).toString();
    QVERIFY(grid->shownWidthAt(grid->positionOf(QStringLiteral("DEN"))) >= QFontMetrics(grid->font()).horizontalAdvance(longest));
}

void TestClasses::aNewSessionStartsWithEveryClass()
{
    QVERIFY(search(QStringLiteral("Grado"), QStringLiteral("2")));
    // A sort left on the register, together with the search above, to show that neither survives a
    // new session.
    QVERIFY(op().clickTitle(QStringLiteral("DBGridCLA"), 2));
    dm->CLA.open(QStringLiteral("SELECT * FROM CLA ORDER BY DEN")); // as the record form's class list leaves it
    // Closing the connection and logging in again starts the new session.
    QVERIFY(op().click(QStringLiteral("bCloseConn")));
    QVERIFY(m_w->logIn());
    QVERIFY(op().chooseTab(QStringLiteral("4. Classi di concorso")));
    // The register reopens on its own query whatever the record form left, with no filter, no
    // sort, an empty box and the code column chosen.
    QCOMPARE(dm->CLA.sql(), QStringLiteral("SELECT * FROM CLA ORDER BY SIDI, GRA"));
    QCOMPARE(shownCount(), sqlCount(QStringLiteral("1=1")));
    QVERIFY(!dm->CLA.filtered());
    QVERIFY(dm->CLA.sortField().isEmpty());
    QCOMPARE(m_w->text("eCercaCLA"), QString());
    QCOMPARE(m_w->text("cbCercaCLA"), QStringLiteral("Cod. SIDI"));
}

QTEST_MAIN(TestClasses)
#include "tst_classes_db.moc"
