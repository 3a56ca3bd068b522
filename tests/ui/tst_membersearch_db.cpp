// The member search typed by the operator on the demo database: case rules, the alias
// pattern, the e-mail column, emptying the box, changing the column, and the reset.
#include "data/Tdm.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/DBGrid.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <memory>

// All slots share one demo database built once in initTestCase, while init and cleanup give each
// test function, and each of its data rows, a fresh MemberWindow logged in to it. No typed text,
// chosen column or current row carries over between rows.
class TestMemberSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void surnameCase_data();
    void surnameCase();
    void aliasPattern_data();
    void aliasPattern();
    void emailIsLowered();
    void emptiedBoxShowsTheWholeViewFromTheTop();
    void changingTheColumnSearchesAgain();
    void noColumnChosenKeepsTheLastCondition();
    void resetReturnsToTheRadioView();

private:
    // Counts straight from ISC through the test database, not through the window, so each expected
    // number comes from the data itself. `where` is pasted in as raw SQL text.
    int sqlCount(const QString &where) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ") + where).toInt();
    }
    // Scans only the rows now loaded in dm->ISC for an exact, case-sensitive string match in
    // column `field`; an empty view gives false.
    bool listed(const QString &field, const QString &value) const
    {
        const int c = dm->ISC.fieldIndex(field);
        for (int row = 0; row < dm->ISC.recordCount(); ++row) {
            if (dm->ISC.valueAt(row, c).toString() == value)
                return true;
        }
        return false;
    }
    Operator &op() { return m_w->op(); }
    // Chooses the column before replacing the text, and && skips the typing when the choice fails.
    // A false result can therefore come from either step.
    bool search(const QString &column, const QString &text)
    {
        return op().choose(QStringLiteral("cbCercaIscritto"), column) && op().retype(QStringLiteral("eCercaIscritto"), text);
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
};

// The Italian locale is set for the whole process before the database and any window exist. The
// four added surnames all start with ZW, which the case rows rely on; 'ZW''ANGELO' is SQL's
// doubled quote for one apostrophe.
void TestMemberSearch::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_db = std::make_unique<TestDatabase>();
    m_db->create(1200);
    m_db->exec({
        // An old register's mixed-case surname, one in capitals, one with an apostrophe.
        QStringLiteral("INSERT INTO ISC (COGN, NOME, SEDE) VALUES ('Zwanardi', 'ADA', 'ZETA UNO')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, SEDE) VALUES ('ZWANZOTTO', 'BICE', 'ZXTA DUE')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, SEDE) VALUES ('ZW''ANGELO', 'CARLA', 'ZETTA TRE')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, EMAIL) VALUES ('ZWEMAIL', 'DORA', 'zwdora.prova@posta.it')"),
    });
}

void TestMemberSearch::cleanupTestCase()
{
    m_db.reset();
}

// A failed login fails init, which QtTest reports against the test function about to run.
void TestMemberSearch::init()
{
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
}

void TestMemberSearch::cleanup()
{
    m_w.reset();
}

// Together the rows imply a surname search of "starts with the typed text in capitals or in small
// letters", as changingTheColumnSearchesAgain spells out. "Z" gives Z or z, and both surnames
// start with Z. "Zw" gives ZW or zw, which ZWANZOTTO matches but 'Zwanardi' (Zw) does not.
// "Zwanardi" gives ZWANARDI or zwanardi, and neither matches the stored mixed case.
void TestMemberSearch::surnameCase_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("mixed");    // 'Zwanardi' listed
    QTest::addColumn<bool>("capitals"); // 'ZWANZOTTO' listed
    QTest::newRow("one capital") << "Z" << true << true;
    QTest::newRow("one small") << "z" << true << true;
    QTest::newRow("two capitals") << "ZW" << false << true;
    QTest::newRow("two small") << "zw" << false << true;
    QTest::newRow("capital then small") << "Zw" << false << true;
    QTest::newRow("the whole mixed surname") << "Zwanardi" << false << false;
}

void TestMemberSearch::surnameCase()
{
    QFETCH(QString, typed);
    QFETCH(bool, mixed);
    QFETCH(bool, capitals);
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), typed));
    QCOMPARE(listed(QStringLiteral("COGN"), QStringLiteral("Zwanardi")), mixed);
    QCOMPARE(listed(QStringLiteral("COGN"), QStringLiteral("ZWANZOTTO")), capitals);
    // The window's count must equal the rows loaded, and filtered() must be true: the search
    // narrows the open view rather than opening a new one.
    QCOMPARE(m_w->count(), dm->ISC.recordCount());
    QVERIFY(dm->ISC.filtered());
    // The view's name stays.
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("TUTTI (compresi i nascosti)"));

    // An apostrophe is searched like any other letter.
    QVERIFY(op().retype(QStringLiteral("eCercaIscritto"), QStringLiteral("zw'a")));
    // "zw'a" in capitals is ZW'A, which only ZW'ANGELO starts with, so a count of 1 shows the
    // apostrophe reached the condition intact.
    QCOMPARE(m_w->count(), 1);
    QVERIFY(listed(QStringLiteral("COGN"), QStringLiteral("ZW'ANGELO")));
}

void TestMemberSearch::aliasPattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("aliases");
    // Typed text is matched anywhere in the alias, and _ and % keep their LIKE meaning. "z_ta"
    // allows exactly one character between Z and TA, so ZETA and ZXTA match but ZETTA, with ET
    // between them, does not.
    QTest::newRow("anywhere in the alias") << "ta" << QStringList{"ZETA UNO", "ZXTA DUE", "ZETTA TRE"};
    QTest::newRow("_ is one character") << "z_ta" << QStringList{"ZETA UNO", "ZXTA DUE"};
    QTest::newRow("% is any run") << "ze%tre" << QStringList{"ZETTA TRE"};
}

void TestMemberSearch::aliasPattern()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, aliases);
    QVERIFY(search(QStringLiteral("Istituto (alias)"), typed));
    for (const QString &alias : {QStringLiteral("ZETA UNO"), QStringLiteral("ZXTA DUE"), QStringLiteral("ZETTA TRE")})
        QCOMPARE(listed(QStringLiteral("SEDE"), alias), aliases.contains(alias));
    // The reference wraps the upper-cased text in % on both sides over the whole table, with no
    // NAS term, because a fresh login opens the view that includes hidden members.
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("SEDE LIKE '%") + typed.toUpper() + QStringLiteral("%'")));

    // "%" alone matches every member with an alias.
    QVERIFY(op().retype(QStringLiteral("eCercaIscritto"), QStringLiteral("%")));
    // The expected count is every row whose SEDE is neither null nor empty.
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("SEDE <> ''")));
}

void TestMemberSearch::emailIsLowered()
{
    // The mixed-case "ZWDora." can only match the stored small-letter address if the text is
    // lowered first.
    QVERIFY(search(QStringLiteral("E-mail"), QStringLiteral("ZWDora.")));
    QCOMPARE(m_w->count(), 1);
    QVERIFY(listed(QStringLiteral("EMAIL"), QStringLiteral("zwdora.prova@posta.it")));
    // The telephone is taken as typed.
    QVERIFY(search(QStringLiteral("Cellulare"), QStringLiteral("3")));
    // The phone column is expected as a plain prefix match on the text as typed.
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("CELL STARTING WITH '3'")));
}

// Clicking row 2 moves the current row away from the top first, so the final check shows that
// emptying the box resets it to 0 instead of keeping 2. The two backspaces remove both letters of
// "RO", and the empty box removes the filter altogether.
void TestMemberSearch::emptiedBoxShowsTheWholeViewFromTheTop()
{
    const int all = m_w->count();
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("RO")));
    QVERIFY(m_w->count() < all);
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 2));
    QCOMPARE(dm->ISC.currentRow(), 2);
    QVERIFY(op().press(QStringLiteral("eCercaIscritto"), Qt::Key_Backspace));
    QVERIFY(op().press(QStringLiteral("eCercaIscritto"), Qt::Key_Backspace));
    QCOMPARE(m_w->text("eCercaIscritto"), QString());
    QVERIFY(!dm->ISC.filtered());
    QCOMPARE(m_w->count(), all);
    QCOMPARE(dm->ISC.currentRow(), 0);
}

// BICE is the first name of ZWANZOTTO, so that surname is listed only once the search runs again
// on the Nome column with the text already in the box.
void TestMemberSearch::changingTheColumnSearchesAgain()
{
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("bice")));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("COGN STARTING WITH 'BICE' OR COGN STARTING WITH 'bice'")));
    QVERIFY(op().choose(QStringLiteral("cbCercaIscritto"), QStringLiteral("Nome")));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("NOME STARTING WITH 'BICE' OR NOME STARTING WITH 'bice'")));
    QVERIFY(listed(QStringLiteral("COGN"), QStringLiteral("ZWANZOTTO")));
}

// The combo holds a single entry until its list is first dropped; after a drop with no pick it
// holds eleven entries with index -1.
void TestMemberSearch::noColumnChosenKeepsTheLastCondition()
{
    auto *column = op().find<QComboBox>(QStringLiteral("cbCercaIscritto"));
    QCOMPARE(column->count(), 1); // "Cognome" until the list first drops
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("zwa")));
    QCOMPARE(m_w->count(), 1);
    // Dropped and closed without a pick: eleven entries, none chosen.
    column->showPopup();
    column->hidePopup();
    QCOMPARE(column->count(), 11);
    QCOMPARE(column->currentIndex(), -1);
    // After the backspace and the extra letter the box no longer reads "zwa". The count still
    // being 1 shows that, with no column chosen, the edits do not rebuild the condition.
    QVERIFY(op().press(QStringLiteral("eCercaIscritto"), Qt::Key_Backspace));
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("n")));
    // Still the surname condition built from "zwa".
    QCOMPARE(m_w->count(), 1);
    QVERIFY(listed(QStringLiteral("COGN"), QStringLiteral("ZWANZOTTO")));
}

// Starting from a menu view (NASCOSTI) with a search typed, the reset empties the box and opens
// the view of whichever radio is checked: Radio1's TUTTI first, then Radio3's ATA. It does not go
// back to the menu view or to the view shown at login.
void TestMemberSearch::resetReturnsToTheRadioView()
{
    QVERIFY(m_w->pickView(QStringLiteral("NASCOSTI")));
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("R")));
    QVERIFY(op().click(QStringLiteral("bAzzeraCerca")));
    QCOMPARE(m_w->text("eCercaIscritto"), QString());
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("TUTTI"));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("NAS IS NULL")));
    QVERIFY(!dm->ISC.filtered());

    // With another radio checked the reset goes back to that one.
    QVERIFY(op().click(QStringLiteral("Radio3")));
    QVERIFY(m_w->pickView(QStringLiteral("NASCOSTI")));
    QVERIFY(op().click(QStringLiteral("bAzzeraCerca")));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("ATA"));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("NAS IS NULL AND CODMAT='ATA'")));
}

int main(int argc, char *argv[])
{
    // The application object must exist before the test object and its widgets.
    // QTEST_SET_MAIN_SOURCE_PATH makes QFINDTESTDATA resolve paths from this source file.
    OrviaApplication app(argc, argv);
    TestMemberSearch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_membersearch_db.moc"
