// The data-aware controls on a real member database, used as the operator uses them:
// the grid's selection by key, the bound boxes and the navigator of a form, and a tab
// reaching the window only through its TabHost.
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/ui/Operator.h"
#include "ui/db/DBCheckBox.h"
#include "ui/db/DBComboBox.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBGrid.h"
#include "ui/db/DBMemo.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TabHost.h"
#include "ui/members/MembersTab.h"
#include "ui/schools/SchoolsTab.h"

#include <QAbstractItemModelTester>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window that records what its tabs ask of it.
class RecordingHost : public TabHost
{
public:
    // Each override only appends one line to calls, so a test compares the exact order of what a
    // tab asked of its window and nothing else happens.
    void ContaIscritti() override { calls << QStringLiteral("ContaIscritti"); }
    void ContaScuole() override { calls << QStringLiteral("ContaScuole"); }
    void ContaClassi() override { calls << QStringLiteral("ContaClassi"); }
    // The grid's object name is recorded, so a test can tell which tab's grid asked to be sized.
    void AutoSizeDBGrid(DBGrid *grid) override { calls << QStringLiteral("AutoSizeDBGrid ") + grid->objectName(); }
    void setViewName(const QString &name) override { calls << QStringLiteral("view ") + name; }
    void setStatusText(int panel, const QString &text) override { calls << QStringLiteral("status %1 ").arg(panel) + text; }
    void setMemberSearchEnabled(bool on) override { calls << QStringLiteral("search %1").arg(on ? "on" : "off"); }
    void showPage(int index) override { calls << QStringLiteral("page %1").arg(index); }
    void setContextMenu(QMenu *) override { calls << QStringLiteral("context menu"); }
    // Requests in the order made; tests clear it between steps to look at one step at a time.
    QStringList calls;
};

} // namespace

// Builds its own small window and its own Tdm in init rather than the main window, so each control
// is tested alone against the same member database.
class TestDbControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void selectionByKeySurvivesSortConditionAndRefresh();
    void plainClickStartsTheSelectionAfresh();
    void deletedSchoolClearsTheSchoolsSelection();
    void tabsReachTheWindowThroughTheirHost();

    void boundBoxFollowsTheGridAndWritesOnLeaving();
    void boxRules_data();
    void boxRules();
    void wrongValueIsExplainedAndKeptInTheBox();
    void navigatorPostsAndCancels();
    void checkBoxComboAndMemoWriteTheirFields();

private:
    // Made once for the run; the tests put back every row they change, because later tests count
    // and read the same rows.
    std::unique_ptr<TestDatabase> m_db;
    // A separate Tdm for each test, destroyed in cleanup after the controls bound to its datasets.
    std::unique_ptr<Tdm> m_dm;
    // Scripted answers and the record of dialogs shown; created before the Tdm and destroyed after
    // it.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Operator> m_op;
    // Owned by m_window, so the pointer is valid only between init and cleanup.
    DBGrid *m_grid = nullptr;

    // Counts the rows the view shows selected, that is only rows in sight, while keySelection also
    // keeps keys of rows a filter hides.
    int selectedRows() const { return int(m_grid->selectionModel()->selectedRows().size()); }
    // The form's members: ZANDA, ZEDDA, ZUCCA.
    void openForm() { m_dm->ISC.open(QStringLiteral("SELECT * FROM ISC WHERE COGN STARTING WITH 'Z' ORDER BY COGN")); }
    // Read straight from the database; field may be an expression such as COUNT(*) or
    // CHAR_LENGTH(NOTE), and cogn is pasted between quotes.
    QVariant stored(const QString &field, const QString &cogn)
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE COGN = '%2'").arg(field, cogn));
    }
};

void TestDbControls::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // The Z members are the form's three rows: ZANDA with every field filled and PAGANTE 'SI',
    // ZEDDA with 'NO', state Q and a note, ZUCCA all null; the M members are numbered so that
    // sorting by COGN keeps their numeric order, and the three schools with IDs 1 to 3 serve the
    // deletion test.
    m_db->create();
    // 3,200 members M0001..M3200, every other one with STATO 'I'.
    m_db->exec({QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 3200) DO BEGIN "
                               "INSERT INTO ISC (COGN, NOME, STATO) VALUES ('M' || LPAD(:i, 4, '0'), "
                               "'N' || MOD(:i, 7), IIF(MOD(:i, 2) = 0, 'I', 'Q')); i = i + 1; END END"),
                QStringLiteral("INSERT INTO ISC (COGN, NOME, EMAIL, NPROV, NDATA, PAGANTE, STATO, NOTE) VALUES "
                               "('ZANDA', 'ADA', 'ada@x.it', 'OR', '1970-05-04', 'SI', 'F', NULL)"),
                QStringLiteral("INSERT INTO ISC (COGN, NOME, EMAIL, NPROV, NDATA, PAGANTE, STATO, NOTE) VALUES "
                               "('ZEDDA', 'EZIO', NULL, 'CA', NULL, 'NO', 'Q', 'da sentire')"),
                QStringLiteral("INSERT INTO ISC (COGN, NOME, EMAIL, NPROV, NDATA, PAGANTE, STATO, NOTE) VALUES "
                               "('ZUCCA', 'UGO', NULL, NULL, NULL, NULL, NULL, NULL)"),
                QStringLiteral("INSERT INTO SCU (ID, NOME, COD) VALUES (1, 'IC UNO', 'C')"),
                QStringLiteral("INSERT INTO SCU (ID, NOME, COD) VALUES (2, 'IC DUE', 'C')"),
                QStringLiteral("INSERT INTO SCU (ID, NOME, COD) VALUES (3, 'LICEO TRE', 'S')")});
}

void TestDbControls::cleanupTestCase()
{
    m_db.reset();
}

void TestDbControls::init()
{
    // Every handler fails at its own edge, never through Qt's event dispatch.
    QTest::failOnWarning(QRegularExpression(QLatin1String(OrviaApplication::kEscapedWarning)));
    // Created first, so it is in place before the dataset or any control can show a dialog.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_dm = std::make_unique<Tdm>();
    m_dm->setMemberDatabase(m_db->location());
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    auto *layout = new QVBoxLayout(m_window.get());
    m_grid = new DBGrid(m_window.get());
    m_grid->setObjectName(QStringLiteral("DBGridISC"));
    // With several rows selectable and ID as key field, the grid keeps its selection as a set of
    // IDs rather than row positions.
    m_grid->setColumns(MembersTab::iscColumns());
    m_grid->setMultiSelect(true);
    m_grid->setKeyField(QStringLiteral("ID"));
    m_grid->setDataset(&m_dm->ISC);
    layout->addWidget(m_grid);

    // A small record form over the same dataset.
    auto *form = new QFormLayout;
    // Makes an edit box named and bound like its field, with its letter case, and returns it so a
    // caller can change it further; only the ID box gets a different name, ID_ISC.
    auto box = [&](const char *name, const char *field, CaseValidator::Case c = CaseValidator::Case::Normal) {
        auto *e = new DBEdit(m_window.get());
        e->setObjectName(QLatin1String(name));
        e->setCharCase(c);
        e->setDataSource(&m_dm->ISC, QLatin1String(field));
        form->addRow(QLatin1String(field), e);
        return e;
    };
    box("COGN", "COGN", CaseValidator::Case::Upper);
    box("EMAIL", "EMAIL", CaseValidator::Case::Lower);
    box("NPROV", "NPROV", CaseValidator::Case::Upper);
    box("NDATA", "NDATA");
    box("ID_ISC", "ID")->setReadOnly(true);
    auto *paying = new DBCheckBox(QStringLiteral("Pagante"), m_window.get());
    paying->setObjectName(QStringLiteral("PAGANTE"));
    paying->setDataSource(&m_dm->ISC, QStringLiteral("PAGANTE"));
    form->addRow(paying);
    auto *state = new DBComboBox(m_window.get());
    state->setObjectName(QStringLiteral("STATO"));
    state->addItems({QStringLiteral("I"), QStringLiteral("F"), QStringLiteral("Q"), QStringLiteral("X"), QStringLiteral("D")});
    // Upper case on the combo means text typed in it is stored in capitals.
    state->setCharCase(CaseValidator::Case::Upper);
    state->setDataSource(&m_dm->ISC, QStringLiteral("STATO"));
    form->addRow(QStringLiteral("STATO"), state);
    auto *notes = new DBMemo(m_window.get());
    notes->setObjectName(QStringLiteral("NOTE"));
    notes->setDataSource(&m_dm->ISC, QStringLiteral("NOTE"));
    form->addRow(QStringLiteral("NOTE"), notes);
    auto *nav = new DBNavigator(DBNavigator::kAll, m_window.get());
    nav->setObjectName(QStringLiteral("NavISC"));
    nav->setDataset(&m_dm->ISC);
    form->addRow(nav);
    layout->addLayout(form);

    m_window->show();
    // Waited on so the operator's clicks and keys reach widgets really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Created after the window is shown; it finds controls by object name inside this window.
    m_op = std::make_unique<Operator>(m_window.get());
}

void TestDbControls::cleanup()
{
    // Torn down in this order: the operator before the window it works in, the controls before the
    // datasets they are bound to, and the dialogs last.
    m_op.reset();
    m_window.reset();
    m_dm.reset();
    m_dialogs.reset();
}

void TestDbControls::selectionByKeySurvivesSortConditionAndRefresh()
{
    Dataset &isc = m_dm->ISC;
    // A tester on the stack checks the grid's model only during this test.
    QAbstractItemModelTester tester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 0));
    // Rows 0 to 2999 sorted by COGN are M0001 to M3000, so 3000 keys.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 2999, Qt::ShiftModifier));
    QCOMPARE(m_grid->keySelection().count(), 3000);
    QCOMPARE(selectedRows(), 3000);
    // Ctrl takes one out and puts it back.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 10, Qt::ControlModifier));
    QCOMPARE(m_grid->keySelection().count(), 2999);
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 10, Qt::ControlModifier));
    QCOMPARE(m_grid->keySelection().count(), 3000);

    // After the sort the same 3000 keys stay selected, now at other positions.
    isc.setSort(QStringLiteral("NOME"), true);
    QCOMPARE(m_grid->keySelection().count(), 3000);
    QCOMPARE(selectedRows(), 3000);
    // The 200 members left out are scattered by the sort; none of them is selected.
    const int cogn = isc.fieldIndex(QStringLiteral("COGN"));
    for (const QModelIndex &row : m_grid->selectionModel()->selectedRows())
        QVERIFY(isc.valueAt(row.row(), cogn).toString() <= QStringLiteral("M3000"));

    // Only even numbers have STATO 'I': 1600 rows in sight, of which M0002 to M3000, 1500 rows,
    // are among the selected.
    isc.setFilter(QStringLiteral("[STATO]='I'"));
    isc.setFiltered(true);
    QCOMPARE(isc.recordCount(), 1600);
    QCOMPARE(selectedRows(), 1500);
    QCOMPARE(m_grid->keySelection().count(), 3000); // the rows out of sight stay selected
    isc.setFiltered(false);
    // Refresh reads the rows again and the selection is put back from the keys, so all 3000 show
    // selected again.
    isc.refresh();
    QCOMPARE(selectedRows(), 3000);

    // The selection drives a statement with more values than one IN list takes.
    isc.clearSort();
    isc.open(QStringLiteral("SELECT * FROM ISC WHERE ") + m_grid->keySelection().inCondition()
             + QStringLiteral(" ORDER BY COGN, NOME"));
    QCOMPARE(isc.recordCount(), 3000);
    QCOMPARE(selectedRows(), 3000);
    // The last of the 3000 rows is M3000, so the statement brought back exactly the selected
    // members.
    QCOMPARE(isc.valueAt(2999, cogn).toString(), QStringLiteral("M3000"));

    // Clearing empties both the keys and the view's selection.
    m_grid->clearKeySelection();
    QVERIFY(m_grid->keySelection().isEmpty());
    QCOMPARE(selectedRows(), 0);
}

void TestDbControls::plainClickStartsTheSelectionAfresh()
{
    Dataset &isc = m_dm->ISC;
    isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 0));
    // Rows 0 to 9 are M0001 to M0010; the filter on 'I' leaves M0002, M0004, M0006, M0008 and
    // M0010 in sight, which gives 5.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 9, Qt::ShiftModifier));
    QCOMPARE(m_grid->keySelection().count(), 10);
    isc.setFilter(QStringLiteral("[STATO]='I'"));
    isc.setFiltered(true);
    QCOMPARE(selectedRows(), 5);
    // A click without Ctrl or Shift selects that row alone, also against the rows out of sight.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 20));
    // Row 20 of the filtered view is M0042; the selection is that key alone, and the hidden odd
    // members selected before are dropped too.
    QCOMPARE(m_grid->keySelection().count(), 1);
    // The click also makes that row current, so its ID is the one key.
    QCOMPARE(m_grid->keySelection().keys().first(), isc.value(QStringLiteral("ID")));
    isc.setFiltered(false);
    // Removing the filter shows no earlier selection coming back.
    QCOMPARE(selectedRows(), 1);
}

void TestDbControls::deletedSchoolClearsTheSchoolsSelection()
{
    RecordingHost host;
    SchoolsTab tab;
    // Attached to the recording host and this test's Tdm, not to a main window.
    tab.attach(host, *m_dm);
    tab.resize(900, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    Operator op(&tab);
    m_dm->SCU.open(QStringLiteral("SELECT * FROM SCU ORDER BY ID"));
    QVERIFY(op.clickRow(QStringLiteral("DBGridSCU"), 0));
    // Ctrl adds the second school to the first: two keys.
    QVERIFY(op.clickRow(QStringLiteral("DBGridSCU"), 1, Qt::ControlModifier));
    QCOMPARE(tab.DBGridSCU->keySelection().count(), 2);

    m_dialogs->answer(Dialogs::Answer::No);
    QVERIFY(!OrviaApplication::run([&] { m_dm->SCU.remove(); })); // declined: nothing changes
    QCOMPARE(tab.DBGridSCU->keySelection().count(), 2);
    m_dialogs->answer(Dialogs::Answer::Yes);
    m_dm->SCU.setCachedUpdates(true); // the database keeps its schools for the other tests
    // Accepted, the current school goes, and the whole selection is emptied, both keys and rows in
    // sight.
    m_dm->SCU.remove();
    QVERIFY(tab.DBGridSCU->keySelection().isEmpty());
    QVERIFY(tab.DBGridSCU->selectionModel()->selectedRows().isEmpty());
    // The cached deletion is thrown away, so the three schools stay in the database.
    m_dm->SCU.cancelUpdates();
    m_dm->SCU.setCachedUpdates(false);
}

void TestDbControls::tabsReachTheWindowThroughTheirHost()
{
    RecordingHost host;
    QWidget pages;
    auto *layout = new QVBoxLayout(&pages);
    auto *members = new MembersTab(&pages);
    auto *schools = new SchoolsTab(&pages);
    layout->addWidget(members);
    layout->addWidget(schools);
    // Hidden before attaching, so only the members tab asks anything of the host when the page is
    // shown.
    schools->hide();
    members->attach(host, *m_dm);
    schools->attach(host, *m_dm);
    m_dm->ISC.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    m_dm->SCU.open();

    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    // Showing the members tab turns the member search on and asks for its grid to be sized, in
    // that order.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("search on"), QStringLiteral("AutoSizeDBGrid DBGridISC")}));
    // The recording host only logs the sizing request, so this width is set by the tab itself.
    QCOMPARE(members->DBGridISC->columnWidthAt(0), 130);

    host.calls.clear();
    members->hide();
    schools->show();
    // The tab becoming visible turns the search off and asks for the schools grid to be sized.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("search off"), QStringLiteral("AutoSizeDBGrid DBGridSCU")}));
    host.calls.clear();
    Operator op(&pages);
    // The tab's sizing button also goes through the host rather than sizing the grid itself.
    QVERIFY(op.click(QStringLiteral("bAutosizeDBScuole")));
    QCOMPARE(host.calls, QStringList{QStringLiteral("AutoSizeDBGrid DBGridSCU")});
}

void TestDbControls::boundBoxFollowsTheGridAndWritesOnLeaving()
{
    Dataset &isc = m_dm->ISC;
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QString()); // nothing open yet
    // With no dataset open the box is read-only and empty.
    QVERIFY(m_op->find<DBEdit>(QStringLiteral("COGN"))->isReadOnly());
    openForm();
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZANDA"));
    // ZANDA's date, stored as 1970-05-04, is shown day first, as dd/mm/yyyy.
    QCOMPARE(m_op->text(QStringLiteral("NDATA")), QStringLiteral("04/05/1970"));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 1));
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZEDDA"));
    QCOMPARE(m_op->text(QStringLiteral("NDATA")), QString());
    // Moving the current row in code moves the box too, not only a click in the grid.
    isc.setCurrentRow(2);
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZUCCA"));

    // Typing begins the edit; leaving the box writes the value into the row.
    QVERIFY(m_op->retype(QStringLiteral("COGN"), QStringLiteral("zuccaro")));
    // The capitals rule applies while typing, so "zuccaro" shows as "ZUCCARO".
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZUCCARO"));
    QCOMPARE(isc.state(), Dataset::State::Edit);
    // Until the box is left, the row still holds the old surname.
    QCOMPARE(isc.text(QStringLiteral("COGN")), QStringLiteral("ZUCCA"));
    QVERIFY(m_op->leave(QStringLiteral("COGN")));
    QCOMPARE(isc.text(QStringLiteral("COGN")), QStringLiteral("ZUCCARO"));
    // Written into the row but not yet into the database.
    QCOMPARE(stored(QStringLiteral("COUNT(*)"), QStringLiteral("ZUCCARO")).toInt(), 0);
    // Moving to another row posts it.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 0));
    QCOMPARE(isc.state(), Dataset::State::Browse);
    QCOMPARE(stored(QStringLiteral("COUNT(*)"), QStringLiteral("ZUCCARO")).toInt(), 1);
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZANDA"));

    // Enter writes too, and Esc in a box puts back what the row holds.
    QVERIFY(m_op->retype(QStringLiteral("COGN"), QStringLiteral("ZANDO")));
    QVERIFY(m_op->press(QStringLiteral("COGN"), Qt::Key_Return));
    QCOMPARE(isc.text(QStringLiteral("COGN")), QStringLiteral("ZANDO"));
    // Typing "NE" makes the box "ZANDONE"; Esc puts back "ZANDO", which the row already holds
    // after Enter.
    QVERIFY(m_op->type(QStringLiteral("COGN"), QStringLiteral("NE")));
    QVERIFY(m_op->press(QStringLiteral("COGN"), Qt::Key_Escape));
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZANDO"));
    // Cancelling the edit drops the unsaved "ZANDO", so the box shows the stored surname again.
    isc.cancel();
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZANDA"));
    // The renamed member was saved, so its old surname is put back for the other tests.
    m_db->exec({QStringLiteral("UPDATE ISC SET COGN = 'ZUCCA' WHERE COGN = 'ZUCCARO'")});
}

// Each row gives a box, what is typed, what the box must end with and whether the row takes it:
// letter case is applied, text is cut to the field size ("orx" becomes "OR", sixty Z's become
// fifty), and the read-only ID box takes nothing.
void TestDbControls::boxRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("writes");
    QTest::newRow("capitals") << "COGN" << "d'àngelo" << "D'ÀNGELO" << true;
    QTest::newRow("small letters") << "EMAIL" << "Ada.Zanda@X.IT" << "ada.zanda@x.it" << true;
    QTest::newRow("field size") << "NPROV" << "orx" << "OR" << true;
    QTest::newRow("size of a long field") << "COGN" << QString(60, QLatin1Char('Z')) << QString(50, QLatin1Char('Z')) << true;
    QTest::newRow("read-only box") << "ID_ISC" << "999" << "" << false;
}

void TestDbControls::boxRules()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, writes);
    openForm();
    Dataset &isc = m_dm->ISC;
    // The read-only box is named ID_ISC but bound to field ID, so its value before is read from
    // ID.
    const QString before = isc.text(box == QLatin1String("ID_ISC") ? QStringLiteral("ID") : box);
    QVERIFY(m_op->retype(box, typed));
    QVERIFY(m_op->leave(box));
    QCOMPARE(m_op->text(box), writes ? shown : before);
    QCOMPARE(isc.state(), writes ? Dataset::State::Edit : Dataset::State::Browse);
    // Only written rows are checked against the row, where box and field share a name.
    if (writes)
        QCOMPARE(isc.text(box), shown);
    // Cancel puts every box back, whatever the row had taken.
    isc.cancel();
    QCOMPARE(m_op->text(box), before);
}

void TestDbControls::wrongValueIsExplainedAndKeptInTheBox()
{
    openForm();
    Dataset &isc = m_dm->ISC;
    // February has no 31st day, so the value cannot be written to the date field.
    QVERIFY(m_op->retype(QStringLiteral("NDATA"), QStringLiteral("31/02/1990")));
    QVERIFY(m_op->leave(QStringLiteral("NDATA")));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->last().caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(m_dialogs->last().text,
             QStringLiteral("«31/02/1990» non è una data valida per il campo Data di nascita: scrivila come gg/mm/aaaa."));
    QCOMPARE(m_op->text(QStringLiteral("NDATA")), QStringLiteral("31/02/1990")); // nothing typed is lost
    // The row keeps ZANDA's own date.
    QCOMPARE(isc.value(QStringLiteral("NDATA")).toDate(), QDate(1970, 5, 4));

    QVERIFY(m_op->retype(QStringLiteral("NDATA"), QStringLiteral("28/02/1990")));
    QVERIFY(m_op->leave(QStringLiteral("NDATA")));
    QCOMPARE(isc.value(QStringLiteral("NDATA")).toDate(), QDate(1990, 2, 28));
    // Emptied, the date becomes null.
    QVERIFY(m_op->retype(QStringLiteral("NDATA"), QString()));
    QVERIFY(m_op->leave(QStringLiteral("NDATA")));
    QVERIFY(isc.isNull(QStringLiteral("NDATA")));
    isc.cancel();
    // Still the one dialog: the valid date and the emptied box raise none.
    QCOMPARE(m_dialogs->shown.size(), 1);
}

void TestDbControls::navigatorPostsAndCancels()
{
    openForm();
    Dataset &isc = m_dm->ISC;
    auto enabled = [&](const char *button) {
        return m_op->find<QToolButton>(QStringLiteral("NavISC/") + QLatin1String(button))->isEnabled();
    };
    // On the first of three rows the backward buttons are off; in browse, Edit and Refresh are on
    // and Post and Cancel off.
    QVERIFY(!enabled("bFirst") && !enabled("bPrior") && enabled("bNext") && enabled("bLast"));
    QVERIFY(enabled("bEdit") && !enabled("bPost") && !enabled("bCancel") && enabled("bRefresh"));
    QVERIFY(m_op->click(QStringLiteral("NavISC/bLast")));
    // Three rows, so the last is row 2.
    QCOMPARE(isc.currentRow(), 2);
    QVERIFY(enabled("bPrior") && !enabled("bNext") && !enabled("bLast"));
    QVERIFY(m_op->click(QStringLiteral("NavISC/bPrior")));
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZEDDA"));

    // Typing offers to save; the click on "save" first writes what the box holds.
    QVERIFY(m_op->retype(QStringLiteral("NOTE"), QStringLiteral("richiamare")));
    // Typing put the dataset in edit: Post and Cancel on, Edit off.
    QVERIFY(enabled("bPost") && enabled("bCancel") && !enabled("bEdit"));
    QVERIFY(m_op->click(QStringLiteral("NavISC/bPost")));
    QCOMPARE(isc.state(), Dataset::State::Browse);
    QCOMPARE(stored(QStringLiteral("NOTE"), QStringLiteral("ZEDDA")).toString(), QStringLiteral("richiamare"));

    // Cancel drops the edit, in the row and in the boxes.
    QVERIFY(m_op->retype(QStringLiteral("NOTE"), QStringLiteral("non salvare")));
    QVERIFY(m_op->retype(QStringLiteral("COGN"), QStringLiteral("ZEDDONI")));
    QVERIFY(m_op->click(QStringLiteral("NavISC/bCancel")));
    QCOMPARE(isc.state(), Dataset::State::Browse);
    QCOMPARE(m_op->text(QStringLiteral("NOTE")), QStringLiteral("richiamare"));
    QCOMPARE(m_op->text(QStringLiteral("COGN")), QStringLiteral("ZEDDA"));
    // The cancelled surname never reached the database.
    QCOMPARE(stored(QStringLiteral("COUNT(*)"), QStringLiteral("ZEDDONI")).toInt(), 0);

    // Refresh shows what another operator saved.
    m_db->exec({QStringLiteral("UPDATE ISC SET NOTE = 'da un altro' WHERE COGN = 'ZEDDA'")});
    QVERIFY(m_op->click(QStringLiteral("NavISC/bRefresh")));
    QCOMPARE(m_op->text(QStringLiteral("NOTE")), QStringLiteral("da un altro"));
    // The note is put back for the later tests.
    m_db->exec({QStringLiteral("UPDATE ISC SET NOTE = 'da sentire' WHERE COGN = 'ZEDDA'")});

    // A closed dataset leaves nothing to press.
    isc.close();
    for (const char *b : {"bFirst", "bNext", "bInsert", "bDelete", "bEdit", "bPost", "bRefresh"})
        QVERIFY2(!enabled(b), b);
}

void TestDbControls::checkBoxComboAndMemoWriteTheirFields()
{
    openForm();
    Dataset &isc = m_dm->ISC;
    auto *paying = m_op->find<DBCheckBox>(QStringLiteral("PAGANTE"));
    // ZANDA's PAGANTE is 'SI', so the box is checked; ZEDDA's 'NO' leaves it clear, and a click
    // writes 'SI'.
    QVERIFY(paying->isChecked()); // ZANDA pays
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 1));
    QVERIFY(!paying->isChecked());
    QVERIFY(m_op->click(QStringLiteral("PAGANTE")));
    QCOMPARE(isc.text(QStringLiteral("PAGANTE")), QStringLiteral("SI"));

    // ZEDDA's state is Q, as inserted.
    QCOMPARE(m_op->text(QStringLiteral("STATO")), QStringLiteral("Q"));
    QVERIFY(m_op->choose(QStringLiteral("STATO"), QStringLiteral("D")));
    QCOMPARE(isc.text(QStringLiteral("STATO")), QStringLiteral("D"));
    // Typed in the box, in capitals whatever the keys.
    QVERIFY(m_op->retype(QStringLiteral("STATO"), QStringLiteral("x")));
    QVERIFY(m_op->leave(QStringLiteral("STATO")));
    QCOMPARE(isc.text(QStringLiteral("STATO")), QStringLiteral("X"));

    // The memo takes no more than the 200 characters of NOTE.
    QVERIFY(m_op->retype(QStringLiteral("NOTE"), QString(210, QLatin1Char('n'))));
    QCOMPARE(m_op->text(QStringLiteral("NOTE")).size(), 200);
    QVERIFY(m_op->click(QStringLiteral("NavISC/bPost")));
    // Trimmed so that any padding the column adds to the stored values does not matter.
    QCOMPARE(stored(QStringLiteral("PAGANTE"), QStringLiteral("ZEDDA")).toString().trimmed(), QStringLiteral("SI"));
    QCOMPARE(stored(QStringLiteral("STATO"), QStringLiteral("ZEDDA")).toString().trimmed(), QStringLiteral("X"));
    QCOMPARE(stored(QStringLiteral("CHAR_LENGTH(NOTE)"), QStringLiteral("ZEDDA")).toInt(), 200);
    // ZEDDA's three fields are put back as initTestCase wrote them.
    m_db->exec({QStringLiteral("UPDATE ISC SET PAGANTE = 'NO', STATO = 'Q', NOTE = 'da sentire' WHERE COGN = 'ZEDDA'")});
}

// Its own main, so the tests run under an OrviaApplication instead of the plain application
// QTEST_MAIN would make.
int main(int argc, char *argv[])
{
    OrviaApplication app(argc, argv);
    TestDbControls test;
    // Records the source directory for QFINDTESTDATA, as QTEST_MAIN would.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbcontrols_db.moc"
