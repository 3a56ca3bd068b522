// The member lists as the operator opens them on the demo database: the radio views, the
// view menu, the school-order and date filters, the paying-member percentages, what a new
// login shows after "Chiudi", and the two bars at the width of a common office screen.
#include "app/AppConfig.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/DBGrid.h"
#include "ui/main/TfMain.h"
#include "ui/main/OrviaApplication.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {

// Both terms keep rows whose column is NULL. In SQL, STATO<>'X' alone is unknown for a NULL state
// and would drop those members.
const QString kNotFormer = QStringLiteral("(STATO<>'X' OR STATO IS NULL)");
const QString kNotAta = QStringLiteral("(CODMAT<>'ATA' OR CODMAT IS NULL)");

} // namespace

// Same fixture pattern as the search tests: one shared demo database and a fresh logged-in window
// per function and data row. payingPercentages swaps the window onto a small database of its own.
class TestMemberViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void radioViews_data();
    void radioViews();
    void menuViews_data();
    void menuViews();
    void mendedViewsListWhatTheyName();
    void closingTheMenuWithoutAChoice();
    void schoolOrder_data();
    void schoolOrder();
    void schoolOrderToggleAndNothingTicked();
    void lastChangeFilter_data();
    void lastChangeFilter();
    void payingPercentages();
    void viewShowsItsFirstRowsBeforeTheRest();
    void searchAndNewViewWhileRowsCome();
    void newLoginStartsAfresh();
    void barsFitAnOfficeScreen_data();
    void barsFitAnOfficeScreen();

private:
    void checkBar(QFrame *bar, bool everything);
    int sqlCount(const QString &where) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ") + where).toInt();
    }
    // Every row of the open view meets `test`.
    template <class F>
    bool everyRow(F test) const
    {
        for (int row = 0; row < dm->ISC.recordCount(); ++row) {
            if (!test(row))
                return false;
        }
        return true;
    }
    bool listed(const QString &surname) const
    {
        const int c = dm->ISC.fieldIndex(QStringLiteral("COGN"));
        // "Not every row differs from `surname`" means some row equals it exactly. An empty view
        // therefore gives false.
        return !everyRow([&](int row) { return dm->ISC.valueAt(row, c).toString() != surname; });
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
};

void TestMemberViews::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_db = std::make_unique<TestDatabase>();
    // ZZSENZASTATO has a role but no STATO and no CODMAT. ZZNASCOSTO has no STATO and has NAS='N',
    // which every NAS IS NULL view leaves out.
    m_db->create(1200);
    // Two members that the old text of the state views listed although nothing names them.
    m_db->exec({QStringLiteral("INSERT INTO ISC (COGN, NOME, RUOLO) VALUES ('ZZSENZASTATO', 'ANNA', 'TI')"),
                QStringLiteral("INSERT INTO ISC (COGN, NOME, NAS) VALUES ('ZZNASCOSTO', 'LUCA', 'N')")});
}

void TestMemberViews::cleanupTestCase()
{
    m_db.reset();
}

void TestMemberViews::init()
{
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
}

void TestMemberViews::cleanup()
{
    m_w.reset();
}

void TestMemberViews::radioViews_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("where");
    // Every radio view carries NAS IS NULL, so no radio view lists a hidden member.
    QTest::newRow("TUTTI") << "Radio1" << "TUTTI" << "NAS IS NULL";
    QTest::newRow("ISCRITTI") << "Radio2" << "ISCRITTI" << "NAS IS NULL AND " + kNotFormer + " AND " + kNotAta;
    QTest::newRow("ATA") << "Radio3" << "ATA" << "NAS IS NULL AND CODMAT='ATA'";
    QTest::newRow("PAGANTI") << "Radio4" << "PAGANTI" << "NAS IS NULL AND PAGANTE='SI'";
    QTest::newRow("NON PAGANTI") << "Radio5" << "NON PAGANTI" << "NAS IS NULL AND PAGANTE='NO'";
}

void TestMemberViews::radioViews()
{
    QFETCH(QString, radio);
    QFETCH(QString, name);
    QFETCH(QString, where);
    Operator &op = m_w->op();
    auto *grid = op.find<DBGrid>(QStringLiteral("DBGridISC"));
    // The tester watches the grid's model throughout the view changes and reports any
    // inconsistency in the model's signals or row counts as a QtTest failure.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A search and a percentage from before do not survive a radio view.
    QVERIFY(op.type(QStringLiteral("eCercaIscritto"), QStringLiteral("R")));
    // A search and a paying menu view with its percentage are set up first, so the checks below
    // show the radio clears both.
    QVERIFY(m_w->pickView(QStringLiteral("PAGANTI > PRIMARIA")));
    QVERIFY(!m_w->text("LabelPercentuale").isEmpty());

    QVERIFY(op.click(radio));
    QVERIFY(op.find<QRadioButton>(radio)->isChecked());
    const int expected = sqlCount(where);
    // Guards against a view that passes only because it and the reference are both empty.
    QVERIFY(expected > 0);
    QCOMPARE(m_w->count(), expected);
    QCOMPARE(grid->model()->rowCount(), expected);
    QCOMPARE(m_w->text("LabelSelezione"), name);
    QCOMPARE(m_w->text("eCercaIscritto"), QString());
    QCOMPARE(m_w->text("LabelPercentuale"), QString());
    QVERIFY(!dm->ISC.filtered());
    // The fixed widths of the grid's "|=|" button follow a radio view.
    QCOMPARE(grid->columnWidthAt(0), 130);
}

void TestMemberViews::menuViews_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("where");
    // Every menu view except TESORO TUTTI, NASCOSTI and the one including hidden members starts
    // with this term.
    const QString shown = QStringLiteral("NAS IS NULL AND ");
    QTest::newRow("31") << "ORDINE DI SCUOLA > INFANZIA" << "INFANZIA"
                        << shown + "GRADO='INFANZIA' AND " + kNotFormer + " AND " + kNotAta;
    QTest::newRow("34") << "ORDINE DI SCUOLA > SEC. II GRADO" << "SEC. II GRADO"
                        << shown + "GRADO='SECONDARIA II GRADO' AND " + kNotFormer + " AND " + kNotAta;
    // Unlike kNotFormer, TEMPO INDETERMINATO uses STATO IS NOT NULL, so a TI member with no state,
    // such as ZZSENZASTATO, is not in it.
    QTest::newRow("41") << "TEMPO DETERMINATO" << "TEMPO DETERMINATO" << shown + "RUOLO='TD'";
    QTest::newRow("51") << "TEMPO INDETERMINATO" << "TEMPO INDETERMINATO"
                        << shown + "RUOLO='TI' AND STATO IS NOT NULL AND STATO<>'X' AND " + kNotAta;
    QTest::newRow("61") << "FUTURA MEMORIA" << "FUTURA MEMORIA" << shown + "RUOLO='FM'";
    QTest::newRow("6 has no hidden term") << "TESORO TUTTI" << "TESORO TUTTI"
                                          << "RUOLO IN ('TI','TD') AND " + kNotAta + " AND STATO<>'X'";
    QTest::newRow("105") << "STATO > EX ISCRITTI = X" << "EX ISCRITTI = X" << shown + "STATO='X'";
    QTest::newRow("101") << "STATO > DELEGA = D" << "DELEGA = D" << shown + "STATO='D'";
    QTest::newRow("121") << "PRIVI DI > COGNOME" << "COGNOME" << shown + "(COGN IS NULL OR COGN='') AND " + kNotFormer;
    QTest::newRow("122") << "PRIVI DI > E-MAIL VALIDA" << "E-MAIL VALIDA"
                         << shown + "(EMAIL IS NULL OR EMAIL NOT LIKE '_%@__%.__%' OR EMAIL CONTAINING ' ' OR "
                                    "EMAIL CONTAINING '<' OR EMAIL CONTAINING '>' OR EMAIL CONTAINING '(' OR "
                                    "EMAIL CONTAINING ')' OR EMAIL CONTAINING '[' OR EMAIL CONTAINING ']' OR "
                                    "EMAIL CONTAINING ';' OR EMAIL CONTAINING ':' OR EMAIL CONTAINING ',' OR "
                                    "EMAIL CONTAINING '/')";
    QTest::newRow("123") << "PRIVI DI > NOME UTENTE" << "NOME UTENTE"
                         << shown + "(USN IS NULL OR USN='') AND " + kNotFormer;
    QTest::newRow("126") << "PRIVI DI > STATO ISCRIZIONE" << "STATO ISCRIZIONE" << shown + "STATO IS NULL";
    QTest::newRow("127") << "PRIVI DI > ALIAS ISTITUTO" << "ALIAS ISTITUTO" << shown + "(SEDE IS NULL OR SEDE='')";
    QTest::newRow("128") << "PRIVI DI > QUALIFICA" << "QUALIFICA" << shown + "(QUALIFICA IS NULL OR QUALIFICA='')";
    QTest::newRow("133") << "PAGANTI > SEC. I GRADO" << "SEC. I GRADO"
                         << shown + "GRADO='SECONDARIA I GRADO' AND PAGANTE='SI'";
    QTest::newRow("135") << "PAGANTI > PRIVI DI ISTITUTO (alias)" << "PRIVI DI ISTITUTO (alias)"
                         << shown + "PAGANTE='SI' AND (SEDE IS NULL OR SEDE='')";
    QTest::newRow("14") << "NASCOSTI" << "NASCOSTI" << "NAS='N'";
    QTest::newRow("15") << "TUTTI (compresi i nascosti)" << "TUTTI (compresi i nascosti)" << "1=1";
}

void TestMemberViews::menuViews()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QString, where);
    Operator &op = m_w->op();
    auto *grid = op.find<DBGrid>(QStringLiteral("DBGridISC"));
    // The operator had chosen another search column and typed: a menu view ends the search.
    QVERIFY(op.click(QStringLiteral("Radio2")));
    QVERIFY(op.choose(QStringLiteral("cbCercaIscritto"), QStringLiteral("Nome")));
    QVERIFY(op.type(QStringLiteral("eCercaIscritto"), QStringLiteral("MA")));

    QVERIFY(m_w->pickView(entry));
    const int expected = sqlCount(where);
    QCOMPARE(m_w->count(), expected);
    QCOMPARE(grid->model()->rowCount(), expected);
    QCOMPARE(m_w->text("LabelSelezione"), name);
    QCOMPARE(m_w->text("eCercaIscritto"), QString());
    QCOMPARE(m_w->text("cbCercaIscritto"), QStringLiteral("Cognome"));
    QVERIFY(!dm->ISC.filtered());
    // Menus never move the radio.
    QVERIFY(op.find<QRadioButton>(QStringLiteral("Radio2"))->isChecked());
    // The width check is skipped for an empty result.
    if (expected > 0)
        QCOMPARE(grid->columnWidthAt(0), 150);
}

// Each view is expected as NAS IS NULL, its own term and kNotAta. Neither inserted member has a
// STATO or the NT role, so neither may be listed.
void TestMemberViews::mendedViewsListWhatTheyName()
{
    struct Case
    {
        QString entry;
        QString where;
    };
    const Case cases[] = {
        {QStringLiteral("NON TESORO"), "RUOLO='NT' AND " + kNotFormer},
        {QStringLiteral("STATO > ISCRITTI = I"), QStringLiteral("STATO='I'")},
        {QStringLiteral("STATO > FUORI PROVINCIA = F"), QStringLiteral("STATO='F'")},
        {QStringLiteral("STATO > PENSIONATI = Q"), QStringLiteral("STATO='Q'")},
    };
    for (const Case &c : cases) {
        QVERIFY(m_w->pickView(c.entry));
        QCOMPARE(m_w->count(), sqlCount("NAS IS NULL AND " + c.where + " AND " + kNotAta));
        // The old text let in every member without a state, hidden ones too.
        QVERIFY2(!listed(QStringLiteral("ZZSENZASTATO")), qPrintable(c.entry));
        QVERIFY2(!listed(QStringLiteral("ZZNASCOSTO")), qPrintable(c.entry));
    }
    // Neither is lost: the first is an ordinary member, the second a hidden one.
    QVERIFY(m_w->op().click(QStringLiteral("Radio2")));
    // kNotFormer and kNotAta keep NULL values, which is why the member without a state or CODMAT
    // belongs to ISCRITTI.
    QVERIFY(listed(QStringLiteral("ZZSENZASTATO")));
    QVERIFY(m_w->pickView(QStringLiteral("NASCOSTI")));
    QVERIFY(listed(QStringLiteral("ZZNASCOSTO")));
}

// Cancelling the menu changes the label to "..." and clears the percentage, but the paying view's
// rows stay loaded, so the count is unchanged.
void TestMemberViews::closingTheMenuWithoutAChoice()
{
    QVERIFY(m_w->pickView(QStringLiteral("PAGANTI > INFANZIA")));
    const int before = m_w->count();
    QVERIFY(m_w->op().click(QStringLiteral("bSelezionaIscritti")));
    // The menu opened and was closed without a pick.
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("..."));
    QCOMPARE(m_w->text("LabelPercentuale"), QString());
    QCOMPARE(m_w->count(), before);
}

void TestMemberViews::schoolOrder_data()
{
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("grades");
    // Each row name has one digit per box, cb1 to cb4: the box's number if it is ticked, 0 if not.
    // The quoted grades are pasted into an IN list.
    QTest::newRow("1030") << QStringList{"cb1", "cb3"} << "'INFANZIA','SECONDARIA I GRADO'";
    QTest::newRow("1234") << QStringList{"cb1", "cb2", "cb3", "cb4"}
                          << "'INFANZIA','PRIMARIA','SECONDARIA I GRADO','SECONDARIA II GRADO'";
}

void TestMemberViews::schoolOrder()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, grades);
    Operator &op = m_w->op();
    // "B" is typed before the run, but the expected count has no search term: running the school
    // order replaces the search condition while leaving the text in the box.
    QVERIFY(op.type(QStringLiteral("eCercaIscritto"), QStringLiteral("B")));
    for (const QString &box : ticks)
        QVERIFY(op.click(box));
    QVERIFY(op.click(QStringLiteral("bEsegui")));

    const int expected =
        sqlCount("NAS IS NULL AND " + kNotFormer + " AND " + kNotAta + " AND GRADO IN (" + grades + ")");
    QCOMPARE(m_w->count(), expected);
    QCOMPARE(dm->ISC.recordCount(), expected);
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("ISCRITTI PER ORDINE DI SCUOLE SELEZIONATE (SENZA ATA)"));
    // The search box is left as it was; a member without a school order is never listed.
    QCOMPARE(m_w->text("eCercaIscritto"), QStringLiteral("B"));
    const int g = dm->ISC.fieldIndex(QStringLiteral("GRADO"));
    // Each row's GRADO is wrapped in quotes and looked up in `grades`. A NULL grade gives '' and
    // fails, and the quotes stop 'SECONDARIA I GRADO' from matching inside 'SECONDARIA II GRADO'.
    QVERIFY(everyRow([&](int row) { return grades.contains(QLatin1Char('\'') + dm->ISC.valueAt(row, g).toString() + QLatin1Char('\'')); }));

    // A search replaces the school-order condition; emptying it shows the whole base view.
    QVERIFY(op.retype(QStringLiteral("eCercaIscritto"), QString()));
    QCOMPARE(m_w->count(), sqlCount("NAS IS NULL AND " + kNotFormer + " AND " + kNotAta));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("ISCRITTI PER ORDINE DI SCUOLE SELEZIONATE (SENZA ATA)"));
}

void TestMemberViews::schoolOrderToggleAndNothingTicked()
{
    Operator &op = m_w->op();
    const QStringList boxes{"cb1", "cb2", "cb3", "cb4"};
    // Builds a key of 1s and 0s in cb1 to cb4 order, so 0000 means nothing is ticked.
    auto ticked = [&] {
        QString key;
        for (const QString &b : boxes)
            key += op.find<QCheckBox>(b)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return key;
    };
    QVERIFY(op.click(QStringLiteral("cb2")));
    // With one box ticked the toggle clears all four; with none ticked it ticks all four.
    QVERIFY(op.click(QStringLiteral("bTogglecbOrdine")));
    QCOMPARE(ticked(), QStringLiteral("0000"));

    const int before = m_w->count();
    // With nothing ticked, the run only raises one warning: the count and the login-time label
    // stay as they were.
    QVERIFY(op.click(QStringLiteral("bEsegui")));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: controllo ordini di scuola"));
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("Non ci sono ordini di scuola selezionati"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Warning);
    QCOMPARE(m_w->count(), before);
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("TUTTI (compresi i nascosti)"));

    QVERIFY(op.click(QStringLiteral("bTogglecbOrdine")));
    QCOMPARE(ticked(), QStringLiteral("1111"));
}

void TestMemberViews::lastChangeFilter_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("op");
    // The operator is pasted straight into the reference WHERE clause.
    QTest::newRow("Prima") << "bPrima" << "<";
    QTest::newRow("Uguale") << "bUguale" << "=";
    QTest::newRow("Dopo") << "bDopo" << ">";
}

void TestMemberViews::lastChangeFilter()
{
    QFETCH(QString, button);
    QFETCH(QString, op);
    // The most frequent day of the last import: "Uguale" finds rows too.
    const QDate day = m_db->scalar(QStringLiteral("SELECT FIRST 1 MODDATA2 FROM ISC WHERE MODDATA2 IS NOT NULL "
                                                  "GROUP BY MODDATA2 ORDER BY COUNT(*) DESC, MODDATA2"))
                          .toDate();
    QVERIFY(day.isValid());
    Operator &o = m_w->op();
    // A state view and a search come first, yet the expected count has no NAS, state or search
    // term: a date button queries the whole table on MODDATA2 alone.
    QVERIFY(m_w->pickView(QStringLiteral("STATO > DELEGA = D")));
    QVERIFY(o.type(QStringLiteral("eCercaIscritto"), QStringLiteral("Z")));
    o.find<QDateTimeEdit>(QStringLiteral("DataUltimaModifica"))->setDate(day);
    QVERIFY(o.click(button));

    // The date goes into SQL as an ISO text literal, for example MODDATA2 > '2020-01-31'.
    const QString where = QStringLiteral("MODDATA2 %1 '%2'").arg(op, day.toString(Qt::ISODate));
    const int expected = sqlCount(where);
    QVERIFY(expected > 0);
    QCOMPARE(m_w->count(), expected);
    QCOMPARE(dm->ISC.recordCount(), expected);
    const int m = dm->ISC.fieldIndex(QStringLiteral("MODDATA2"));
    // A NULL MODDATA2 never satisfies the comparison, so no such row may appear.
    QVERIFY(everyRow([&](int row) { return !dm->ISC.valueAt(row, m).isNull(); }));
    // Hidden members are not left out, and the bar keeps the name of the view before.
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("DELEGA = D"));
    QCOMPARE(m_w->text("eCercaIscritto"), QStringLiteral("Z"));
    QVERIFY(!dm->ISC.filtered());
}

namespace {

// Reads IDs from dm->ISC for as many rows as the grid model reports, which assumes grid row n is
// dataset row n.
QList<int> gridIds(QAbstractItemModel *grid)
{
    QList<int> ids;
    const int id = dm->ISC.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < grid->rowCount(); ++row)
        ids << dm->ISC.valueAt(row, id).toInt();
    return ids;
}

// The IDs of a statement's rows in its order, read whole on a connection of their own.
QList<int> plainIds(const QString &location, const QString &sql)
{
    // A connection and dataset of their own keep the reference list apart from dm->ISC and its
    // fetching. Both are locals and go away when the function returns.
    Connection c(QStringLiteral("plain"));
    c.setParams(location, AppConfig::dbUser(), AppConfig::dbPassword());
    Dataset ds(QStringLiteral("plain"), &c);
    c.connect();
    ds.open(sql);
    QList<int> ids;
    const int id = ds.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < ds.recordCount(); ++row)
        ids << ds.valueAt(row, id).toInt();
    return ids;
}

} // namespace

void TestMemberViews::viewShowsItsFirstRowsBeforeTheRest()
{
    Operator &op = m_w->op();
    QAbstractItemModel *grid = op.find<DBGrid>(QStringLiteral("DBGridISC"))->model();
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The first radio view's SQL read whole is the reference. More than 1000 rows make sure the
    // first screen cannot already hold them all.
    const QList<int> whole = plainIds(m_db->location(), MemberViews::radioViews().at(0).sql);
    QVERIFY(whole.size() > 1000);
    // Opening Radio2 and waiting for it to finish means the next Radio1 click starts a fresh,
    // unfinished fetch.
    QVERIFY(op.click(QStringLiteral("Radio2")));
    QVERIFY(MemberWindow::waitForFetch());

    QVERIFY(op.click(QStringLiteral("Radio1")));
    // The first screen is in the grid; the count waits for the last row.
    QVERIFY(dm->ISC.fetching());
    QVERIFY(grid->rowCount() >= 50);
    QVERIFY(grid->rowCount() < whole.size());
    QCOMPARE(m_w->text("LabelNumIscritti"), QString());
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("TUTTI"));
    // Per the comment above, count() waits for the last row. After that the grid must hold every
    // row, with the same IDs in the same order as the reference.
    QCOMPARE(m_w->count(), whole.size());
    QCOMPARE(grid->rowCount(), whole.size());
    QCOMPARE(gridIds(grid), whole);
}

void TestMemberViews::searchAndNewViewWhileRowsCome()
{
    Operator &op = m_w->op();
    QAbstractItemModel *grid = op.find<DBGrid>(QStringLiteral("DBGridISC"))->model();
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A surname's first letters typed once every row is in...
    QVERIFY(op.click(QStringLiteral("Radio1")));
    QVERIFY(MemberWindow::waitForFetch());
    // The result of searching once all rows are in is the reference for the same search typed
    // mid-fetch.
    QVERIFY(op.type(QStringLiteral("eCercaIscritto"), QStringLiteral("M")));
    const QList<int> typedAfter = gridIds(grid);
    const int countAfter = m_w->count();
    QVERIFY(countAfter > 0 && countAfter < sqlCount(QStringLiteral("NAS IS NULL")));
    // ... and while the rows are still coming.
    QVERIFY(op.click(QStringLiteral("Radio1")));
    QVERIFY(dm->ISC.fetching());
    QVERIFY(op.type(QStringLiteral("eCercaIscritto"), QStringLiteral("M")));
    // The search typed mid-fetch must end with the same count and IDs, so rows arriving after the
    // search are filtered too.
    QCOMPARE(m_w->count(), countAfter);
    QCOMPARE(gridIds(grid), typedAfter);

    // A second view opened before the first has all its rows: only the second is left.
    const QString ata = MemberViews::radioViews().at(2).sql;
    QVERIFY(op.click(QStringLiteral("Radio1")));
    QVERIFY(dm->ISC.fetching());
    // Radio3 is clicked while Radio1 is still fetching. Only ATA's rows, in ATA's order, may end
    // up in the grid.
    QVERIFY(op.click(QStringLiteral("Radio3")));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("NAS IS NULL AND CODMAT='ATA'")));
    QCOMPARE(gridIds(grid), plainIds(m_db->location(), ata));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("ATA"));
}

void TestMemberViews::payingPercentages()
{
    // The shared window is dropped first, so a new window can be opened on the small database
    // below.
    m_w.reset();
    // 40 paying members of the primary school: 25 permanent, 10 fixed-term, 5 of other
    // roles; hidden ones and other orders do not count. No paying member in the infant school.
    TestDatabase small;
    small.create();
    QStringList rows;
    // Each surname is P followed by the number of rows queued so far, giving P0 to P59 with no
    // repeats. `values` is pasted into the statement as raw SQL.
    auto add = [&](int n, const QString &values) {
        for (int i = 0; i < n; ++i)
            rows << QStringLiteral("INSERT INTO ISC (COGN, GRADO, PAGANTE, RUOLO, NAS) VALUES ('P%1', %2)").arg(rows.size()).arg(values);
    };
    add(25, QStringLiteral("'PRIMARIA', 'SI', 'TI', NULL"));
    add(10, QStringLiteral("'PRIMARIA', 'SI', 'TD', NULL"));
    add(3, QStringLiteral("'PRIMARIA', 'SI', 'FM', NULL"));
    add(2, QStringLiteral("'PRIMARIA', 'SI', NULL, NULL"));
    add(4, QStringLiteral("'PRIMARIA', 'SI', 'TI', 'N'"));
    add(6, QStringLiteral("'PRIMARIA', 'NO', 'TI', NULL"));
    add(7, QStringLiteral("'SECONDARIA I GRADO', 'SI', 'TD', NULL"));
    add(3, QStringLiteral("'INFANZIA', 'NO', 'TI', NULL"));
    small.exec(rows);

    m_w = std::make_unique<MemberWindow>(small.location());
    QVERIFY(m_w->logIn());
    QVERIFY(m_w->pickView(QStringLiteral("PAGANTI > PRIMARIA")));
    // The view counts only rows with PRIMARIA, PAGANTE='SI' and no NAS: 25 + 10 + 3 + 2 = 40. The
    // 4 hidden, 6 non-paying and 7 secondary rows are left out.
    QCOMPARE(m_w->count(), 40);
    // 25 / 40 = 62.50% and 10 / 40 = 25.00%, with decimal commas from the Italian default locale.
    // The FM rows and those with no role count in the 40 but get no entry.
    QCOMPARE(m_w->text("LabelPercentuale"), QStringLiteral("Paganti: TI(25)=62,50% | TD(10)=25,00% "));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("PRIMARIA"));

    // The search empties it; so does the next opening of the menu.
    QVERIFY(m_w->op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("P1")));
    QCOMPARE(m_w->text("LabelPercentuale"), QString());

    QVERIFY(m_w->pickView(QStringLiteral("PAGANTI > INFANZIA")));
    // The three INFANZIA rows all have PAGANTE='NO', so the view is empty, and the label says so
    // without raising a dialog.
    QCOMPARE(m_w->count(), 0);
    QCOMPARE(m_w->text("LabelPercentuale"), QStringLiteral("Paganti: nessuno in elenco"));
    QVERIFY(m_w->dialogs().shown.isEmpty());
    // The window on `small` is destroyed while `small` is still in scope, and cleanup then finds
    // m_w already empty.
    m_w.reset();
}

void TestMemberViews::newLoginStartsAfresh()
{
    Operator &op = m_w->op();
    auto *grid = op.find<DBGrid>(QStringLiteral("DBGridISC"));
    // Radio2, a search, a ticked school box, a column filter and a sorted first column are all set
    // up, so the checks after the new login show each one undone.
    QVERIFY(op.click(QStringLiteral("Radio2")));
    QVERIFY(op.type(QStringLiteral("eCercaIscritto"), QStringLiteral("RO")));
    QVERIFY(op.click(QStringLiteral("cb2")));
    QVERIFY(op.choose(QStringLiteral("cbFiltroColonne"), QStringLiteral("E-MAIL")));
    QVERIFY(op.clickTitle(QStringLiteral("DBGridISC"), 0));
    QVERIFY(grid->isTitleBoldAt(0));

    QVERIFY(op.click(QStringLiteral("bCloseConn")));
    QVERIFY(m_w->logIn());

    // What shows agrees with what is open: every member, hidden ones included.
    const int all = sqlCount(QStringLiteral("1=1"));
    QVERIFY(op.find<QRadioButton>(QStringLiteral("Radio1"))->isChecked());
    QCOMPARE(m_w->text("eCercaIscritto"), QString());
    QCOMPARE(m_w->text("cbCercaIscritto"), QStringLiteral("Cognome"));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("TUTTI (compresi i nascosti)"));
    QCOMPARE(m_w->count(), all);
    QCOMPARE(grid->model()->rowCount(), all);
    QVERIFY(!dm->ISC.filtered());
    QVERIFY(dm->ISC.sortField().isEmpty());
    QVERIFY(!grid->isTitleBoldAt(0));
    QVERIFY(!op.find<QCheckBox>(QStringLiteral("cb2"))->isChecked());
    QCOMPARE(op.find<QComboBox>(QStringLiteral("cbFiltroColonne"))->currentIndex(), -1);
}

void TestMemberViews::barsFitAnOfficeScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("everything");
    QTest::addColumn<QStringList>("kept");
    // These widgets must stay visible at every width.
    const QStringList views{"Radio1", "Radio2", "Radio3", "Radio4", "Radio5", "LabelSelezione", "LabelNumIscritti"};
    // Only at 1024 may no named widget of either bar give way. At 800 the search widgets must stay
    // as well.
    QTest::newRow("1024") << 1024 << true << views;
    QTest::newRow("800") << 800 << false << views + QStringList{"cbCercaIscritto", "eCercaIscritto", "bAzzeraCerca"};
    QTest::newRow("minimum 600") << 600 << false << views;
}

void TestMemberViews::barsFitAnOfficeScreen()
{
    QFETCH(int, width);
    QFETCH(bool, everything);
    QFETCH(QStringList, kept);
    TfMain &win = m_w->win();
    // The filter bar with its longest name, then with the percentages of a paying view.
    for (int setup = 0; setup < 2; ++setup) {
        win.resize(1400, 768);
        if (setup == 0) {
            QVERIFY(m_w->op().click(QStringLiteral("cb1")));
            QVERIFY(m_w->op().click(QStringLiteral("bEsegui")));
        } else {
            QVERIFY(m_w->pickView(QStringLiteral("PAGANTI > SEC. II GRADO")));
            QVERIFY(m_w->text("LabelPercentuale").startsWith(QStringLiteral("Paganti:")));
        }
        win.resize(width, 768);
        // The short wait lets the resize and the relayout it triggers be processed before the
        // geometry is read.
        QTest::qWait(50);
        for (const char *barName : {"PanelConn", "PanelSQL"}) {
            checkBar(m_w->op().find<QFrame>(QLatin1String(barName)), everything);
            // A failed QVERIFY inside checkBar returns only from checkBar, so the failure is
            // checked here to stop the test.
            if (QTest::currentTestFailed())
                return;
        }
        // The views and their names are the last to give way.
        for (const QString &name : kept)
            QVERIFY2(m_w->op().find<QWidget>(name)->isVisible(), qPrintable(name));
    }
}

// Only named direct children of the bar are checked. Hidden ones are allowed unless `everything`
// is set; each visible one must lie inside the bar, show its whole caption, and overlap no other
// visible one.
void TestMemberViews::checkBar(QFrame *bar, bool everything)
{
    QCOMPARE(bar->width(), m_w->win().centralWidget()->width());
    QList<QWidget *> shown;
    for (QWidget *w : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->objectName().isEmpty())
            continue;
        if (w->isHidden()) {
            QVERIFY2(!everything, qPrintable(w->objectName() + " gave way at 1024"));
            continue;
        }
        shown << w;
        const QRect g = w->geometry();
        QVERIFY2(bar->rect().contains(g), qPrintable(w->objectName() + " runs off the bar"));
        // A caption is never cut: buttons get their whole size hint, labels the height
        // their wrapped text needs.
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->wordWrap())
                QVERIFY2(l->heightForWidth(g.width()) <= g.height(), qPrintable(w->objectName() + " is cut"));
            else
                QVERIFY2(l->sizeHint().width() <= g.width(), qPrintable(w->objectName() + " is cut"));
        } else if (qobject_cast<QAbstractButton *>(w)) {
            QVERIFY2(w->sizeHint().width() <= g.width(), qPrintable(w->objectName() + " is cut"));
        }
    }
    // Each unordered pair of visible widgets is compared once.
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                     qPrintable(shown[i]->objectName() + " overlaps " + shown[j]->objectName()));
    }
}

int main(int argc, char *argv[])
{
    // The application object must exist before the test object and its widgets.
    // QTEST_SET_MAIN_SOURCE_PATH makes QFINDTESTDATA resolve paths from this source file.
    OrviaApplication app(argc, argv);
    TestMemberViews test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memberviews_db.moc"
