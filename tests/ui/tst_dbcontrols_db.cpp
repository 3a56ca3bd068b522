// The data-aware controls on a real member database, used as the operator uses them:
// the grid's selection by key, and a tab reaching the window only through its TabHost.
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/ui/Operator.h"
#include "ui/db/DBGrid.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TabHost.h"
#include "ui/members/MembersTab.h"
#include "ui/schools/SchoolsTab.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window that records what its tabs ask of it.
class RecordingHost : public TabHost
{
public:
    void ContaIscritti() override { calls << QStringLiteral("ContaIscritti"); }
    void ContaScuole() override { calls << QStringLiteral("ContaScuole"); }
    void ContaClassi() override { calls << QStringLiteral("ContaClassi"); }
    void AutoSizeDBGrid(DBGrid *grid) override { calls << QStringLiteral("AutoSizeDBGrid ") + grid->objectName(); }
    void setViewName(const QString &name) override { calls << QStringLiteral("view ") + name; }
    void setStatusText(int panel, const QString &text) override { calls << QStringLiteral("status %1 ").arg(panel) + text; }
    void setMemberSearchEnabled(bool on) override { calls << QStringLiteral("search %1").arg(on ? "on" : "off"); }
    void showPage(int index) override { calls << QStringLiteral("page %1").arg(index); }
    QStringList calls;
};

} // namespace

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

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Operator> m_op;
    DBGrid *m_grid = nullptr;

    int selectedRows() const { return int(m_grid->selectionModel()->selectedRows().size()); }
};

void TestDbControls::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->create();
    // 3,200 members M0001..M3200, every other one with STATO 'I'.
    m_db->exec({QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 3200) DO BEGIN "
                               "INSERT INTO ISC (COGN, NOME, STATO) VALUES ('M' || LPAD(:i, 4, '0'), "
                               "'N' || MOD(:i, 7), IIF(MOD(:i, 2) = 0, 'I', 'Q')); i = i + 1; END END"),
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
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_dm = std::make_unique<Tdm>();
    m_dm->setMemberDatabase(m_db->location());
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 600);
    auto *layout = new QVBoxLayout(m_window.get());
    m_grid = new DBGrid(m_window.get());
    m_grid->setObjectName(QStringLiteral("DBGridISC"));
    m_grid->setColumns(MembersTab::iscColumns());
    m_grid->setMultiSelect(true);
    m_grid->setKeyField(QStringLiteral("ID"));
    m_grid->setDataset(&m_dm->ISC);
    layout->addWidget(m_grid);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_op = std::make_unique<Operator>(m_window.get());
}

void TestDbControls::cleanup()
{
    m_op.reset();
    m_window.reset();
    m_dm.reset();
    m_dialogs.reset();
}

void TestDbControls::selectionByKeySurvivesSortConditionAndRefresh()
{
    Dataset &isc = m_dm->ISC;
    QAbstractItemModelTester tester(m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 0));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 2999, Qt::ShiftModifier));
    QCOMPARE(m_grid->keySelection().count(), 3000);
    QCOMPARE(selectedRows(), 3000);
    // Ctrl takes one out and puts it back.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 10, Qt::ControlModifier));
    QCOMPARE(m_grid->keySelection().count(), 2999);
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 10, Qt::ControlModifier));
    QCOMPARE(m_grid->keySelection().count(), 3000);

    isc.setSort(QStringLiteral("NOME"), true);
    QCOMPARE(m_grid->keySelection().count(), 3000);
    QCOMPARE(selectedRows(), 3000);
    // The 200 members left out are scattered by the sort; none of them is selected.
    const int cogn = isc.fieldIndex(QStringLiteral("COGN"));
    for (const QModelIndex &row : m_grid->selectionModel()->selectedRows())
        QVERIFY(isc.valueAt(row.row(), cogn).toString() <= QStringLiteral("M3000"));

    isc.setFilter(QStringLiteral("[STATO]='I'"));
    isc.setFiltered(true);
    QCOMPARE(isc.recordCount(), 1600);
    QCOMPARE(selectedRows(), 1500);
    QCOMPARE(m_grid->keySelection().count(), 3000); // the rows out of sight stay selected
    isc.setFiltered(false);
    isc.refresh();
    QCOMPARE(selectedRows(), 3000);

    // The selection drives a statement with more values than one IN list takes.
    isc.clearSort();
    isc.open(QStringLiteral("SELECT * FROM ISC WHERE ") + m_grid->keySelection().inCondition()
             + QStringLiteral(" ORDER BY COGN, NOME"));
    QCOMPARE(isc.recordCount(), 3000);
    QCOMPARE(selectedRows(), 3000);
    QCOMPARE(isc.valueAt(2999, cogn).toString(), QStringLiteral("M3000"));

    m_grid->clearKeySelection();
    QVERIFY(m_grid->keySelection().isEmpty());
    QCOMPARE(selectedRows(), 0);
}

void TestDbControls::plainClickStartsTheSelectionAfresh()
{
    Dataset &isc = m_dm->ISC;
    isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 0));
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 9, Qt::ShiftModifier));
    QCOMPARE(m_grid->keySelection().count(), 10);
    isc.setFilter(QStringLiteral("[STATO]='I'"));
    isc.setFiltered(true);
    QCOMPARE(selectedRows(), 5);
    // A click without Ctrl or Shift selects that row alone, also against the rows out of sight.
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 20));
    QCOMPARE(m_grid->keySelection().count(), 1);
    QCOMPARE(m_grid->keySelection().keys().first(), isc.value(QStringLiteral("ID")));
    isc.setFiltered(false);
    QCOMPARE(selectedRows(), 1);
}

void TestDbControls::deletedSchoolClearsTheSchoolsSelection()
{
    RecordingHost host;
    SchoolsTab tab;
    tab.attach(host, *m_dm);
    tab.resize(900, 600);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    Operator op(&tab);
    m_dm->SCU.open(QStringLiteral("SELECT * FROM SCU ORDER BY ID"));
    QVERIFY(op.clickRow(QStringLiteral("DBGridSCU"), 0));
    QVERIFY(op.clickRow(QStringLiteral("DBGridSCU"), 1, Qt::ControlModifier));
    QCOMPARE(tab.DBGridSCU->keySelection().count(), 2);

    m_dialogs->answer(Dialogs::Answer::No);
    QVERIFY(!OrviaApplication::run([&] { m_dm->SCU.remove(); })); // declined: nothing changes
    QCOMPARE(tab.DBGridSCU->keySelection().count(), 2);
    m_dialogs->answer(Dialogs::Answer::Yes);
    m_dm->SCU.setCachedUpdates(true); // the database keeps its schools for the other tests
    m_dm->SCU.remove();
    QVERIFY(tab.DBGridSCU->keySelection().isEmpty());
    QVERIFY(tab.DBGridSCU->selectionModel()->selectedRows().isEmpty());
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
    schools->hide();
    members->attach(host, *m_dm);
    schools->attach(host, *m_dm);
    m_dm->ISC.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    m_dm->SCU.open();

    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    QCOMPARE(host.calls, (QStringList{QStringLiteral("search on"), QStringLiteral("AutoSizeDBGrid DBGridISC")}));
    QCOMPARE(members->DBGridISC->columnWidthAt(0), 130);

    host.calls.clear();
    members->hide();
    schools->show();
    QCOMPARE(host.calls, (QStringList{QStringLiteral("search off"), QStringLiteral("AutoSizeDBGrid DBGridSCU")}));
    host.calls.clear();
    Operator op(&pages);
    QVERIFY(op.click(QStringLiteral("bAutosizeDBScuole")));
    QCOMPARE(host.calls, QStringList{QStringLiteral("AutoSizeDBGrid DBGridSCU")});
}

int main(int argc, char *argv[])
{
    OrviaApplication app(argc, argv);
    TestDbControls test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbcontrols_db.moc"
