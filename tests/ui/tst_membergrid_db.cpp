// The member grid as the operator uses it on the demo database: column presets, colours,
// sorting by title, the row number, the column chooser, selections of any size, the view
// of the selected members, hiding and showing them, and Ctrl+Delete.
#include "data/Tdm.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/ColumnChooser.h"
#include "ui/db/DBGrid.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"
#include "ui/members/MembersTab.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Runs the member window against one test database of 3500 members, which every test shares. Each
// test gets a freshly built window that is already logged in, and the window is destroyed
// afterwards. Tests act only through the Operator helpers, which find widgets by object name and
// simulate clicks, keys, typing and menu picks. Results are checked in two places: on the
// in-memory dataset `dm->ISC` for what the grid shows, and by direct SQL through `m_db` for what
// was written. Data-driven tests take their rows from the matching `_data` slot.
class TestMemberGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void presetsAfterMovingAColumn_data();
    void presetsAfterMovingAColumn();
    void cellColours();
    void emailColumnShowsTheLongestAddress();
    void sortingDescendingThenAscending();
    void rowLabelAndDoubleClick();
    void columnChooser();
    void selectedView();
    void nothingSelected_data();
    void nothingSelected();
    void hiding_data();
    void hiding();
    void threeThousandMembers();
    void ctrlDelete_data();
    void ctrlDelete();

private:
    // Looks the grid up by object name on every call, so it always resolves inside the current
    // window, which `init` rebuilds for each test.
    DBGrid *grid() { return m_w->op().find<DBGrid>(QStringLiteral("DBGridISC")); }
    Operator &op() { return m_w->op(); }
    // Appends `where` to the SQL text as it is and reads the database itself, so it sees writes
    // even when the grid has not reloaded. Callers build the IN lists from IDs read out of the
    // grid.
    int sqlCount(const QString &where) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ") + where).toInt();
    }
    // Reads from the dataset's current order and filter, so the same row number names a different
    // member after a sort, a search or a change of view.
    QString column(int row, const char *field) const
    {
        return dm->ISC.valueAt(row, dm->ISC.fieldIndex(QLatin1String(field))).toString();
    }
    // Ctrl-clicks rows `first`..`last` of the grid, as the operator picks them one by one.
    bool selectRows(int first, int last)
    {
        for (int row = first; row <= last; ++row) {
            // The first click carries no modifier, so it replaces any earlier selection. The loop
            // stops and reports failure at the first click that does not land.
            if (!op().clickRow(QStringLiteral("DBGridISC"), row, row == first ? Qt::NoModifier : Qt::ControlModifier))
                return false;
        }
        return true;
    }
    // Collects the IDs as strings in row order, ready for `join(',')` in SQL IN lists. Call it
    // before any action that reorders or removes these rows.
    QStringList idsOf(int first, int last) const
    {
        QStringList ids;
        for (int row = first; row <= last; ++row)
            ids << column(row, "ID");
        return ids;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
};

void TestMemberGrid::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // Created once for the whole run, so members hidden or deleted by one test stay that way for
    // the tests after it. For this reason, `threeThousandMembers` measures its starting counts
    // instead of assuming them.
    m_db->create(3500);
}

void TestMemberGrid::cleanupTestCase()
{
    m_db.reset();
}

void TestMemberGrid::init()
{
    // A new window per test means no column order, sort or selection carries over. The fixed size
    // fixes the viewport width that the width checks depend on.
    m_w = std::make_unique<MemberWindow>(m_db->location(), QSize(1400, 900));
    QVERIFY(m_w->logIn());
}

void TestMemberGrid::cleanup()
{
    m_w.reset();
}

void TestMemberGrid::presetsAfterMovingAColumn_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("fields");
    // "Codice Fiscale" was dragged to the front: the presets act on positions.
    QTest::newRow("ANAGRAFICA leaves NPROV out")
        << "ANAGRAFICA" << QStringList{"CF", "COGN", "NOME", "SESSO", "NDATA", "NCOM", "NAS"};
    QTest::newRow("E-MAIL") << "E-MAIL" << QStringList{"CF", "COGN", "EMAIL"};
    QTest::newRow("CREDENZIALI") << "CREDENZIALI" << QStringList{"CF", "COGN", "STATO", "USN", "PSW"};
}

void TestMemberGrid::presetsAfterMovingAColumn()
{
    QFETCH(QString, preset);
    QFETCH(QStringList, fields);
    DBGrid *g = grid();
    // Watches every signal the model emits while the columns are moved and the preset is switched,
    // and turns any inconsistency into a QtTest failure.
    QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Moves the column at position 2 to position 0. Every expected list starts with CF and then
    // COGN, the moved field followed by the one that was first before.
    g->moveColumn(2, 0);
    QVERIFY(op().choose(QStringLiteral("cbFiltroColonne"), preset));
    QCOMPARE(g->visibleFields(), fields);
    // Fitted again: titles first, then the fixed widths of the positions.
    QCOMPARE(g->columnWidthAt(0), 130);

    QVERIFY(op().choose(QStringLiteral("cbFiltroColonne"), QStringLiteral("TUTTE")));
    // TUTTE shows all 34 fields, including ID and NAS, which the narrower presets leave out.
    QCOMPARE(g->visibleFields().size(), 34);
    QVERIFY(g->visibleFields().contains(QStringLiteral("ID")));
    QVERIFY(g->visibleFields().contains(QStringLiteral("NAS")));
    // QVERIFY2 names the field of the first column narrower than 50 pixels.
    for (int pos = 0; pos < g->columnCount(); ++pos)
        QVERIFY2(g->shownWidthAt(pos) >= 50, qPrintable(g->fieldAt(pos)));
}

void TestMemberGrid::cellColours()
{
    DBGrid *g = grid();
    QVERIFY(op().choose(QStringLiteral("cbFiltroColonne"), QStringLiteral("TUTTE")));
    auto colour = [&](int row, const char *field) {
        // `positionOf` gives where the field is displayed, and `logicalAt` maps that position back
        // to the model column. The model index must use the logical column because columns can be
        // moved.
        const int logical = g->logicalAt(g->positionOf(QLatin1String(field)));
        return g->model()->data(g->model()->index(row, logical), Qt::ForegroundRole).value<QColor>();
    };
    bool sawMale = false, sawOther = false, sawPaying = false, sawNotPaying = false;
    // Checks every row. The `saw` flags then prove that both branches of each colour rule were
    // reached, so data with only one sex or one payment state cannot make the test pass.
    for (int row = 0; row < dm->ISC.recordCount(); ++row) {
        const bool male = column(row, "SESSO") == QLatin1String("M");
        QCOMPARE(colour(row, "SESSO"), male ? Look::kDesktop : Look::kFuchsia);
        const bool paying = column(row, "PAGANTE") == QLatin1String("SI");
        QCOMPARE(colour(row, "PAGANTE"), paying ? Look::kGreen : Look::kRed);
        QCOMPARE(colour(row, "NAS"), Look::kRed);
        // An invalid colour means the model sets no foreground for the surname, and the view falls
        // back to its palette.
        QVERIFY(!colour(row, "COGN").isValid());
        (male ? sawMale : sawOther) = true;
        (paying ? sawPaying : sawNotPaying) = true;
    }
    QVERIFY(sawMale && sawOther && sawPaying && sawNotPaying);
}

void TestMemberGrid::emailColumnShowsTheLongestAddress()
{
    DBGrid *g = grid();
    const QString longest = m_db->scalar(QStringLiteral("SELECT FIRST 1 EMAIL FROM ISC ORDER BY CHAR_LENGTH(EMAIL) DESC")).toString();
    const int email = g->positionOf(QStringLiteral("EMAIL"));
    // Measures with the font the cells report for their font role. If that role is unset,
    // `value<QFont>()` yields a default font.
    const QVariant font = g->model()->data(g->model()->index(0, g->logicalAt(email)), Qt::FontRole);
    QVERIFY(g->shownWidthAt(email) >= QFontMetrics(font.value<QFont>()).horizontalAdvance(longest));
    // The visible columns fill the grid's width.
    int total = 0;
    for (int pos = 0; pos < g->columnCount(); ++pos)
        total += g->isColumnVisibleAt(pos) ? g->shownWidthAt(pos) : 0;
    // Only visible columns count toward the total compared with the viewport width.
    QVERIFY(total >= g->viewport()->width());
}

void TestMemberGrid::sortingDescendingThenAscending()
{
    DBGrid *g = grid();
    // Re-reads the dataset on each call, because each title click reorders it.
    auto firstAndLast = [&] { return qMakePair(column(0, "COGN"), column(dm->ISC.recordCount() - 1, "COGN")); };

    QVERIFY(op().clickTitle(QStringLiteral("DBGridISC"), 0));
    QVERIFY(g->isTitleBoldAt(0));
    QCOMPARE(dm->ISC.sortField(), QStringLiteral("COGN"));
    QVERIFY(dm->ISC.sortDescending());
    auto [first, last] = firstAndLast();
    // UTF-8 bytes are compared, so the order checked is byte order and does not depend on locale
    // collation.
    QVERIFY2(first.toUtf8() > last.toUtf8(), qPrintable(first + " / " + last));

    QVERIFY(op().clickTitle(QStringLiteral("DBGridISC"), 0));
    QVERIFY(!dm->ISC.sortDescending());
    // Assigns the new pair through the structured bindings declared above.
    std::tie(first, last) = firstAndLast();
    QVERIFY(first.toUtf8() < last.toUtf8());
    QVERIFY(g->isTitleBoldAt(0));

    // Another column starts again from descending, and only its title is bold.
    QVERIFY(op().clickTitle(QStringLiteral("DBGridISC"), 1));
    QCOMPARE(dm->ISC.sortField(), QStringLiteral("NOME"));
    QVERIFY(dm->ISC.sortDescending());
    QVERIFY(!g->isTitleBoldAt(0));
    QVERIFY(g->isTitleBoldAt(1));

    // The sort outlives a change of view.
    QVERIFY(op().click(QStringLiteral("Radio2")));
    QCOMPARE(dm->ISC.sortField(), QStringLiteral("NOME"));
    QVERIFY(column(0, "NOME").toUtf8() >= column(dm->ISC.recordCount() - 1, "NOME").toUtf8());
    QVERIFY(g->isTitleBoldAt(1));

    // On an empty view a title click does nothing, not even the bold title.
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("#nobody#")));
    QCOMPARE(m_w->count(), 0);
    QVERIFY(op().clickTitle(QStringLiteral("DBGridISC"), 0));
    QVERIFY(!g->isTitleBoldAt(0));
    QCOMPARE(dm->ISC.sortField(), QStringLiteral("NOME"));
}

void TestMemberGrid::rowLabelAndDoubleClick()
{
    QCOMPARE(m_w->text("LabelRowNum"), QStringLiteral("..."));
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 4));
    // The label counts from 1: row 4 reads "Riga 5". ID_ISC1 follows the current row's ID.
    QCOMPARE(m_w->text("LabelRowNum"), QStringLiteral("Riga 5"));
    QCOMPARE(m_w->text("ID_ISC1"), column(4, "ID"));
    // Down moves the current row from 4 to 5, so the label reads "Riga 6".
    QVERIFY(op().press(QStringLiteral("DBGridISC"), Qt::Key_Down));
    QCOMPARE(m_w->text("LabelRowNum"), QStringLiteral("Riga 6"));
    QCOMPARE(m_w->text("ID_ISC1"), column(5, "ID"));

    // A double click on row 7 opens page 1 of PageControl and makes row 7 the dataset's current
    // row.
    QVERIFY(op().doubleClickRow(QStringLiteral("DBGridISC"), 7));
    QCOMPARE(op().find<QTabWidget>(QStringLiteral("PageControl"))->currentIndex(), 1);
    QCOMPARE(dm->ISC.currentRow(), 7);
}

void TestMemberGrid::columnChooser()
{
    DBGrid *g = grid();
    QVERIFY(op().click(QStringLiteral("DBGridISC/ColumnChooserButton")));
    QMenu *chooser = qobject_cast<QMenu *>(m_w->dialogs().lastMenu.data());
    QVERIFY(chooser);
    QCOMPARE(chooser->objectName(), QStringLiteral("ColumnChooser"));
    // Each pick toggles a column: CF was hidden and becomes visible, COGN was visible and is
    // hidden.
    QVERIFY(op().pick(chooser, QStringLiteral("Codice Fiscale")));
    QVERIFY(g->visibleFields().contains(QStringLiteral("CF")));
    QVERIFY(op().pick(chooser, QStringLiteral("Cognome")));
    QVERIFY(!g->visibleFields().contains(QStringLiteral("COGN")));

    // Every column but one taken away; the last one stays.
    const QStringList shown = g->visibleFields();
    // `visibleFields()` is evaluated again on every pass, so hiding stops once a single column
    // remains.
    for (int pos = 0; pos < g->columnCount(); ++pos) {
        if (g->isColumnVisibleAt(pos) && g->visibleFields().size() > 1)
            QVERIFY(op().pick(chooser, g->titleAt(pos)));
    }
    QCOMPARE(g->visibleFields().size(), 1);
    QVERIFY(m_w->dialogs().shown.isEmpty());
    const QString last = g->visibleFields().first();
    // Trying to hide the last column is refused: it stays visible and exactly one plain message
    // appears.
    QVERIFY(op().pick(chooser, g->titleAt(g->positionOf(last))));
    QCOMPARE(g->visibleFields(), QStringList{last});
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("At least one column must be visible!"));
    QVERIFY(m_w->dialogs().last().plain);
    // OK closes the chooser.
    QVERIFY(op().pick(chooser, QStringLiteral("OK")));
}

void TestMemberGrid::selectedView()
{
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 10));
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 3, Qt::ControlModifier));
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 7, Qt::ControlModifier));
    // IDs are listed in click order (10, 3, 7), and the expected IN list keeps that order.
    QStringList ids{column(10, "ID"), column(3, "ID"), column(7, "ID")};
    // Typing a search before switching view checks that opening the selected view clears the
    // search box.
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("A")));

    QVERIFY(m_w->pickView(QStringLiteral("SELEZIONATI")));
    QCOMPARE(dm->ISC.sql(), QStringLiteral("SELECT * FROM ISC WHERE ID in (%1) ORDER BY COGN, NOME").arg(ids.join(',')));
    QCOMPARE(m_w->count(), 3);
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("SELEZIONATI"));
    QCOMPARE(m_w->text("eCercaIscritto"), QString());
    // Opening the view clears the selection and sets the first column to 150 pixels.
    QVERIFY(grid()->keySelection().isEmpty());
    QCOMPARE(grid()->columnWidthAt(0), 150);
}

void TestMemberGrid::nothingSelected_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("menu entry") << true;
    QTest::newRow("button") << false;
}

void TestMemberGrid::nothingSelected()
{
    QFETCH(bool, byMenu);
    // The count is saved because the refused switch must leave it unchanged, even though the label
    // changes.
    const int before = m_w->count();
    if (byMenu)
        QVERIFY(m_w->pickView(QStringLiteral("SELEZIONATI")));
    else
        QVERIFY(op().click(QStringLiteral("bSelezionati")));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: controllo selezione"));
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("Seleziona almeno un iscritto"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Warning);
    // Nothing opened; the label and the count still follow.
    QCOMPARE(dm->ISC.sql(), QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("SELEZIONATI"));
    QCOMPARE(m_w->count(), before);
}

void TestMemberGrid::hiding_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("stayInGrid");
    QTest::newRow("TUTTI: they leave") << "Radio1" << false;
    QTest::newRow("TUTTI (compresi i nascosti): they stay") << "TUTTI (compresi i nascosti)" << true;
}

void TestMemberGrid::hiding()
{
    QFETCH(QString, view);
    QFETCH(bool, stayInGrid);
    // Rows named "Radio…" are reached through that radio button, and the other rows through the
    // view menu.
    if (view.startsWith(QLatin1String("Radio")))
        QVERIFY(op().click(view));
    else
        QVERIFY(m_w->pickView(view));
    // Members not hidden yet, on rows 20 to 22.
    QVERIFY(op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("M")));
    // Looks for the first three consecutive rows with an empty NAS. The bound `recordCount() - 3`
    // keeps `first + 2` inside the dataset. For example, if row 2 is 'N', rows 0 to 2 are skipped
    // and the scan moves on.
    int first = 0;
    while (first < dm->ISC.recordCount() - 3
           && !(column(first, "NAS").isEmpty() && column(first + 1, "NAS").isEmpty() && column(first + 2, "NAS").isEmpty()))
        ++first;
    QVERIFY(selectRows(first, first + 2));
    const QStringList ids = idsOf(first, first + 2);
    const int rows = dm->ISC.recordCount();
    // The member count label is read before hiding, to check afterwards that hiding does not
    // recount.
    const QString counted = m_w->text("LabelNumIscritti");

    QVERIFY(op().click(QStringLiteral("bNascondiMostra")));
    QMenu *menu = qobject_cast<QMenu *>(m_w->dialogs().lastMenu.data());
    QVERIFY(op().pick(menu, QStringLiteral("Nascondi gli iscritti selezionati in tabella")));
    // All three rows are now NAS='N' in the database.
    QCOMPARE(sqlCount("NAS='N' AND ID IN (" + ids.join(',') + ")"), 3);
    // The view without hidden members loses the three rows. The view that includes hidden members
    // keeps the same count.
    QCOMPARE(dm->ISC.recordCount(), stayInGrid ? rows : rows - 3);
    QVERIFY(grid()->keySelection().isEmpty());
    // Refreshed, not recounted.
    QCOMPARE(m_w->text("LabelNumIscritti"), counted);

    // From now on a right click on the grid opens the same menu.
    m_w->dialogs().lastMenu = nullptr;
    QVERIFY(op().rightClick(QStringLiteral("DBGridISC")));
    QCOMPARE(m_w->dialogs().lastMenu.data(), static_cast<QObject *>(menu));

    // Shown again from "NASCOSTI", they leave it; showing members that are not hidden changes nothing.
    QVERIFY(m_w->pickView(QStringLiteral("NASCOSTI")));
    const int hidden = dm->ISC.recordCount();
    // Selects by key because row positions in NASCOSTI differ from those in the earlier view.
    grid()->selectKeys({ids[0].toInt(), ids[1].toInt(), ids[2].toInt()});
    QVERIFY(op().click(QStringLiteral("bNascondiMostra")));
    QVERIFY(op().pick(m_w->dialogs().lastMenu, QStringLiteral("Mostra gli iscritti selezionati in tabella")));
    QCOMPARE(dm->ISC.recordCount(), hidden - 3);
    // Showing sets NAS back to NULL for all three members.
    QCOMPARE(sqlCount("NAS IS NULL AND ID IN (" + ids.join(',') + ")"), 3);
}

void TestMemberGrid::threeThousandMembers()
{
    // "TUTTI (compresi i nascosti)" is open after login: once its last row is in, a click
    // and a Shift-click.
    QVERIFY(MemberWindow::waitForFetch());
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 0));
    QVERIFY(op().clickRow(QStringLiteral("DBGridISC"), 2999, Qt::ShiftModifier));
    // A click on row 0 and a Shift-click on row 2999 select the inclusive range: 3000 keys.
    QCOMPARE(grid()->keySelection().count(), 3000);
    const int hiddenBefore = sqlCount(QStringLiteral("NAS='N'"));
    int alreadyHidden = 0;
    // Counts the rows that are already hidden, since hiding them again adds nothing. For example,
    // with hiddenBefore 10 and 4 already hidden, hiding gives 10 + 3000 − 4 = 3006 and showing
    // gives 10 − 4 = 6.
    for (int row = 0; row < 3000; ++row)
        alreadyHidden += column(row, "NAS") == QLatin1String("N") ? 1 : 0;

    // The button opens the selected view with all 3000 IDs and shows no warning.
    QVERIFY(op().click(QStringLiteral("bSelezionati")));
    QVERIFY(m_w->dialogs().shown.isEmpty());
    QCOMPARE(m_w->count(), 3000);
    QCOMPARE(dm->ISC.recordCount(), 3000);
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("SELEZIONATI"));
    QVERIFY(grid()->keySelection().isEmpty());

    // All 3,000 hidden in one go, then shown again.
    auto allRowsThenMenu = [&](const QString &entry) {
        // The `&&` chain stops at the first step that fails and returns false.
        return op().clickRow(QStringLiteral("DBGridISC"), 0)
            && op().clickRow(QStringLiteral("DBGridISC"), 2999, Qt::ShiftModifier)
            && op().click(QStringLiteral("bNascondiMostra")) && op().pick(m_w->dialogs().lastMenu, entry);
    };
    QVERIFY(allRowsThenMenu(QStringLiteral("Nascondi gli iscritti selezionati in tabella")));
    QVERIFY(m_w->dialogs().shown.isEmpty());
    QCOMPARE(sqlCount(QStringLiteral("NAS='N'")), hiddenBefore + 3000 - alreadyHidden);
    // The selected view lists members by ID whatever their NAS, so hiding keeps all 3000 rows in
    // it.
    QCOMPARE(dm->ISC.recordCount(), 3000);
    QVERIFY(allRowsThenMenu(QStringLiteral("Mostra gli iscritti selezionati in tabella")));
    QVERIFY(m_w->dialogs().shown.isEmpty());
    QCOMPARE(sqlCount(QStringLiteral("NAS='N'")), hiddenBefore - alreadyHidden);
}

void TestMemberGrid::ctrlDelete_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QString>("question");
    // More than one row expects the kDeleteMany question, and a single row expects kDeleteOne.
    QTest::newRow("three rows, No") << 3 << Dialogs::Answer::No << DBGrid::kDeleteMany;
    QTest::newRow("three rows, Yes") << 3 << Dialogs::Answer::Yes << DBGrid::kDeleteMany;
    QTest::newRow("one row, Yes") << 1 << Dialogs::Answer::Yes << DBGrid::kDeleteOne;
}

void TestMemberGrid::ctrlDelete()
{
    QFETCH(int, rows);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QString, question);
    // Selects rows 5 to 4 + rows; with rows = 3, that is rows 5, 6 and 7.
    QVERIFY(selectRows(5, 4 + rows));
    const QStringList ids = idsOf(5, 4 + rows);
    const int before = dm->ISC.recordCount();
    // The answer is queued before the key press because the confirmation is shown during it.
    m_w->dialogs().answer(answer);
    QVERIFY(op().press(QStringLiteral("DBGridISC"), Qt::Key_Delete, Qt::ControlModifier));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_w->dialogs().last().text, question);
    QCOMPARE(m_w->dialogs().last().buttons, Dialogs::Buttons::YesNo);
    // No deletes nothing. With three rows and Yes, none of the IDs remain and the dataset shrinks
    // by 3.
    const int gone = answer == Dialogs::Answer::Yes ? rows : 0;
    QCOMPARE(sqlCount("ID IN (" + ids.join(',') + ")"), rows - gone);
    QCOMPARE(dm->ISC.recordCount(), before - gone);
}

int main(int argc, char *argv[])
{
    // The application object must exist before the test object builds any widget. qExec then runs
    // the slots in declaration order, with `init` and `cleanup` around each test.
    OrviaApplication app(argc, argv);
    TestMemberGrid test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_membergrid_db.moc"
