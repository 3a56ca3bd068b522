// The schools register worked by the operator on the demo database: the kind filter, the
// list of the selected schools, the search and its case rules, sorting, the kind code of
// the selected schools, the type, national-registry name and municipality pickers, the
// aliases in capitals, inserting and deleting with the navigator, and grid columns wide
// enough to read the names.
#include "data/Tdm.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBGrid.h"
#include "ui/main/TfMain.h"
#include "ui/schools/SchoolsTab.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <memory>

class TestSchools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void kindFilter_data();
    void kindFilter();
    void selectedSchools();
    void selectedSchoolsBeyondOneInList();
    void searchCaseRules_data();
    void searchCaseRules();
    void choosingTheColumnTakesTheTextAsTyped();
    void emptyingTheBoxListsTheWholeFilterFromTheTop();
    void titleClicksSortDescendingThenAscending();
    void codeOfTheSelectedSchools_data();
    void codeOfTheSelectedSchools();
    void codeWithoutSelectionWritesNothing();
    void typePickerOffersEverySchoolsTypes();
    void officePickerOffersTheListedSchoolsAndWritesToTheOneShown();
    void townPickerOffersTheProvince();
    void aliasesInCapitals();
    void insertDrawsFromTheGeneratorAndDeleteAsks();
    void namesCanBeRead();
    void aNewSessionStartsWithTheWholeRegister();

private:
    // Counts SCU rows in the database itself, bypassing the window. The condition is pasted in
    // verbatim, so "1=1" counts every school.
    int sqlCount(const QString &where) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM SCU WHERE ") + where).toInt();
    }
    // Returns the field's value for every row loaded in the SCU dataset, in dataset order, so it
    // reflects the current filter, search and sort.
    QStringList listed(const QString &field) const
    {
        QStringList out;
        const int c = dm->SCU.fieldIndex(field);
        for (int row = 0; row < dm->SCU.recordCount(); ++row)
            out << dm->SCU.valueAt(row, c).toString();
        return out;
    }
    // Returns the dataset row holding the ID, or -1 when that school is not loaded.
    int rowOfId(int id) const
    {
        const int c = dm->SCU.fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < dm->SCU.recordCount(); ++row) {
            if (dm->SCU.valueAt(row, c).toInt() == id)
                return row;
        }
        return -1;
    }
    Operator &op() { return m_w->op(); }
    SchoolsTab *tab() { return m_w->win().Tab3; }
    // Picks the search column, then replaces the box's text. The && stops before typing when the
    // column cannot be chosen.
    bool search(const QString &column, const QString &text)
    {
        return op().choose(QStringLiteral("cbCercaScuola"), column) && op().retype(QStringLiteral("eCercaScuola"), text);
    }

    // A null menu gives an empty list, so checks such as value(0) compare an empty string instead
    // of dereferencing null.
    static QStringList entries(QMenu *menu)
    {
        QStringList out;
        if (menu) {
            for (QAction *a : menu->actions())
                out << a->text();
        }
        return out;
    }

    // The program folder and the database live for the whole test case. Rows written by one test
    // are still there in the next, while the window is rebuilt for each test.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
};

void TestSchools::initTestCase()
{
    // The Italian locale is set before any window or database is created.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->ready());
    m_db = std::make_unique<TestDatabase>();
    // Fills the database with 300 demo schools before the rows below are added.
    m_db->create(300);
    // These rows feed later tests. 901's lower-case e-mail matches the "segr" search. 902's
    // lower-case, quoted alias and its town "romanzo" cover the capitals and search rules, and its
    // ' LICEO ' must merge with 901's 'Liceo'. 903's office differs from 902's only by case. 903
    // also supplies the alias LICEO BIS.
    m_db->exec({
        // Old rows typed by hand: small letters, quotes in the alias, stray blanks.
        QStringLiteral("INSERT INTO SCU (ID, COD, NOME, COMUNE, MAIL, TEL, UFF, TIPO) VALUES "
                       "(901, 'C', 'ROMITA UNO', 'ROMITA', 'segreteria.romita@scuola.it', '0783 55', 'ISTITUTO ROMITA', "
                       "'Liceo')"),
        QStringLiteral("INSERT INTO SCU (ID, COD, NOME, COMUNE, MAIL, TEL, UFF, TIPO) VALUES "
                       "(902, 'S', 'liceo \"romanzo\"', 'romanzo', 'SEGRETERIA@ROMANZO.IT', '0783 56', 'LICEO ROMANZO', "
                       "' LICEO ')"),
        QStringLiteral("INSERT INTO SCU (ID, COD, NOME, COMUNE, UFF) VALUES (903, 'S', 'LICEO BIS', 'ORISTANO', "
                       "'Liceo Romanzo')"),
    });
}

void TestSchools::cleanupTestCase()
{
    // Released in reverse order of creation.
    m_db.reset();
    m_folder.reset();
}

void TestSchools::init()
{
    // Each test gets a fresh window that logs in and opens the schools tab.
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
    QVERIFY(op().chooseTab(QStringLiteral("3. Scuole")));
    // The tester is given the grid as parent, so it is deleted together with the window and needs
    // no delete of its own.
    new QAbstractItemModelTester(tab()->DBGridSCU->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 tab()->DBGridSCU);
}

void TestSchools::cleanup()
{
    m_w.reset();
}

void TestSchools::kindFilter_data()
{
    // Each row holds the filter combo's entry, the caption it must show, and the SQL condition
    // counting the schools it must list.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("where");
    QTest::newRow("all") << "TUTTE" << "TUTTE LE SCUOLE" << "1=1";
    QTest::newRow("comprehensive") << "COMPRENSIVI = C" << "ISTITUTI COMPRENSIVI" << "COD='C'";
    QTest::newRow("upper secondary") << "SUPERIORI = S" << "SCUOLE SUPERIORI" << "COD='S'";
    QTest::newRow("private") << "PARITARIE = P" << "SCUOLE PARITARIE" << "COD='P'";
    QTest::newRow("adult") << "CPIA = A" << "CPIA" << "COD='A'";
}

void TestSchools::kindFilter()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, where);
    // A search under way is dropped by the filter.
    QVERIFY(search(QStringLiteral("Comune"), QStringLiteral("ROM")));
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), entry));
    QCOMPARE(m_w->text("LabelSelezione"), caption);
    // The window's count, the dataset's rows and the database count agree. The search box is
    // emptied and the first row is current.
    QCOMPARE(m_w->count(), sqlCount(where));
    QCOMPARE(dm->SCU.recordCount(), sqlCount(where));
    QVERIFY(!dm->SCU.filtered());
    QCOMPARE(m_w->text("eCercaScuola"), QString());
    QCOMPARE(dm->SCU.currentRow(), 0);
    // In the order of the aliases.
    const QStringList names = listed(QStringLiteral("NOME"));
    // The first listed alias equals MIN(NOME), showing the list is sorted by alias.
    QCOMPARE(names.value(0), m_db->scalar(QStringLiteral("SELECT MIN(NOME) FROM SCU WHERE ") + where).toString());
}

void TestSchools::selectedSchools()
{
    // Nothing selected: the operator is told, the caption still changes, the list stays.
    const QString before = dm->SCU.sql();
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SELEZIONATE")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: controllo selezione"));
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("Seleziona almeno una scuola"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Warning);
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("SCUOLE SELEZIONATE"));
    QCOMPARE(dm->SCU.sql(), before);

    // IDs are read before clicking, because the filter below reloads the rows.
    const int a = dm->SCU.valueAt(3, dm->SCU.fieldIndex(QStringLiteral("ID"))).toInt();
    const int b = dm->SCU.valueAt(1, dm->SCU.fieldIndex(QStringLiteral("ID"))).toInt();
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 3));
    // Row 3 is clicked first and row 1 is added with Ctrl, so the IN list names row 3's ID before
    // row 1's.
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 1, Qt::ControlModifier));
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SELEZIONATE")));
    QCOMPARE(m_w->count(), 2);
    // In the order they were selected.
    QCOMPARE(dm->SCU.sql(), QStringLiteral("SELECT * FROM SCU WHERE ID in (%1,%2)").arg(a).arg(b));
}

void TestSchools::selectedSchoolsBeyondOneInList()
{
    // More identifiers than the database takes in one IN list.
    QList<QVariant> ids;
    // IDs 1 to 2000 are selected directly, not by clicks. Not every ID exists, so the expected
    // count comes from the database with ID <= 2000.
    for (int id = 1; id <= 2000; ++id)
        ids << id;
    tab()->DBGridSCU->selectKeys(ids);
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SELEZIONATE")));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("ID <= 2000")));
}

void TestSchools::searchCaseRules_data()
{
    // prefix is what the typed text must turn into for each column: municipality and alias go to
    // capitals, e-mail to small letters, and the telephone stays unchanged.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("municipality in capitals") << "Comune" << "rom" << "COMUNE" << "ROM";
    QTest::newRow("alias in capitals") << "Alias istituto" << "ic" << "NOME" << "IC";
    QTest::newRow("e-mail in small letters") << "E-mail" << "SEGR" << "MAIL" << "segr";
    QTest::newRow("telephone as typed") << "Telefono" << "0783 5" << "TEL" << "0783 5";
}

void TestSchools::searchCaseRules()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, prefix);
    QVERIFY(search(column, typed));
    // The expected rows are counted with the database's STARTING WITH prefix test on the converted
    // text.
    const int expected = sqlCount(field + QStringLiteral(" STARTING WITH '") + prefix + QLatin1Char('\''));
    // A zero would let the comparison pass with no school found, so at least one match is
    // required.
    QVERIFY(expected > 0);
    QCOMPARE(m_w->count(), expected);
    // Every listed value must begin with the converted prefix, not just the count match.
    for (const QString &v : listed(field))
        QVERIFY2(v.startsWith(prefix), qPrintable(v));
}

void TestSchools::choosingTheColumnTakesTheTextAsTyped()
{
    // Typing "rom" searches ROM and finds only ROMITA (row 901).
    QVERIFY(search(QStringLiteral("Comune"), QStringLiteral("rom")));
    QCOMPARE(listed(QStringLiteral("COMUNE")), QStringList{QStringLiteral("ROMITA")});
    // Choosing the column again searches the box's text as typed, "rom", and finds only the
    // lower-case "romanzo" (row 902).
    QVERIFY(op().choose(QStringLiteral("cbCercaScuola"), QStringLiteral("Comune")));
    QCOMPARE(listed(QStringLiteral("COMUNE")), QStringList{QStringLiteral("romanzo")});
    QCOMPARE(m_w->count(), 1);
}

void TestSchools::emptyingTheBoxListsTheWholeFilterFromTheTop()
{
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SUPERIORI = S")));
    QVERIFY(search(QStringLiteral("Comune"), QStringLiteral("rom")));
    QVERIFY(dm->SCU.filtered());
    QVERIFY(op().retype(QStringLiteral("eCercaScuola"), QString()));
    // An emptied box lists the whole COD='S' filter, with no search filter left and the first row
    // current.
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("COD='S'")));
    QVERIFY(!dm->SCU.filtered());
    QCOMPARE(dm->SCU.currentRow(), 0);

    // The reset button does the same from wherever the box stands.
    QVERIFY(search(QStringLiteral("Comune"), QStringLiteral("rom")));
    // The reset button empties the box and lists the whole COD='S' filter again.
    QVERIFY(op().click(QStringLiteral("bAzzeraCercaScuole")));
    QCOMPARE(m_w->text("eCercaScuola"), QString());
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("COD='S'")));
}

void TestSchools::titleClicksSortDescendingThenAscending()
{
    DBGrid *grid = tab()->DBGridSCU;
    const int position = grid->positionOf(QStringLiteral("COMUNE"));
    // The first click on a title sorts that column descending and makes its title bold. A second
    // click sorts it ascending.
    QVERIFY(op().clickTitle(QStringLiteral("DBGridSCU"), position));
    QStringList towns = listed(QStringLiteral("COMUNE"));
    QVERIFY(towns.first() > towns.last());
    QVERIFY(grid->isTitleBoldAt(position));
    QVERIFY(op().clickTitle(QStringLiteral("DBGridSCU"), position));
    towns = listed(QStringLiteral("COMUNE"));
    QVERIFY(towns.first() < towns.last());
    // Another title takes the bold type away.
    QVERIFY(op().clickTitle(QStringLiteral("DBGridSCU"), grid->positionOf(QStringLiteral("NOME"))));
    QVERIFY(!grid->isTitleBoldAt(position));
}

void TestSchools::codeOfTheSelectedSchools_data()
{
    // The empty entry must store an empty string and not NULL, which the IS NOT NULL condition in
    // the test checks.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("code");
    QTest::newRow("empty entry stores an empty code") << "" << "";
    QTest::newRow("comprehensive") << "C = Comprensivo" << "C";
    QTest::newRow("adult") << "A = CPIA" << "A";
}

void TestSchools::codeOfTheSelectedSchools()
{
    QFETCH(QString, entry);
    QFETCH(QString, code);
    const int idColumn = dm->SCU.fieldIndex(QStringLiteral("ID"));
    const int first = dm->SCU.valueAt(2, idColumn).toInt();
    const int second = dm->SCU.valueAt(5, idColumn).toInt();
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 2));
    // Rows 2 and 5 are selected. Row 4 is added and removed again, so only the schools of rows 2
    // and 5 must get the code.
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 5, Qt::ControlModifier));
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 4, Qt::ControlModifier));
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 4, Qt::ControlModifier)); // and off again
    const int current = dm->SCU.currentRow();
    QVERIFY(op().choose(QStringLiteral("cbCodScuola"), entry));
    // The label next to the combo shows the code just written.
    QCOMPARE(m_w->text("LabelCod"), code);
    const QString where = QStringLiteral("COD IS NOT NULL AND COD = '%1' AND ID IN (%2,%3)").arg(code).arg(first).arg(second);
    QCOMPARE(sqlCount(where), 2);
    // The write ends back in Browse, with no edit left open.
    QCOMPARE(dm->SCU.state(), Dataset::State::Browse);
    // Afterwards only the school that was current is selected, and current.
    QCOMPARE(dm->SCU.currentRow(), current);
    QCOMPARE(tab()->DBGridSCU->keySelection().keys(), QList<QVariant>{dm->SCU.value(QStringLiteral("ID"))});
}

void TestSchools::codeWithoutSelectionWritesNothing()
{
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 1));
    // A current row exists but the selection is cleared, so the current row alone must not get the
    // code.
    tab()->DBGridSCU->clearKeySelection();
    const int ofKindP = sqlCount(QStringLiteral("COD='P'"));
    QVERIFY(op().choose(QStringLiteral("cbCodScuola"), QStringLiteral("P = Paritaria")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: verifica scuole selezionate"));
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("Seleziona uno o più scuole."));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Warning);
    // A single warning, with no second dialog, and the count of kind P is unchanged.
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(sqlCount(QStringLiteral("COD='P'")), ofKindP);
}

void TestSchools::typePickerOffersEverySchoolsTypes()
{
    // The types of every school, not only those listed; one entry for 'Liceo' and ' LICEO '.
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("CPIA = A")));
    QVERIFY(op().click(QStringLiteral("bTipo")));
    const QStringList offered = entries(tab()->typeMenu());
    QCOMPARE(offered.value(0), QStringLiteral("CANCELLA"));
    // The pattern is anchored and case-insensitive, so it counts entries that are exactly "liceo"
    // in any case.
    const QStringList liceo = offered.filter(QRegularExpression(QStringLiteral("^liceo$"),
                                                                QRegularExpression::CaseInsensitiveOption));
    QCOMPARE(liceo.size(), 1);
    const QString type = liceo.first();
    // The menu minus CANCELLA must hold one entry per distinct upper-cased, trimmed type. The
    // condition TRIM(TIPO) <> '' leaves out blank and NULL types.
    QCOMPARE(offered.size() - 1, m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT UPPER(TRIM(TIPO))) FROM SCU "
                                                             "WHERE TRIM(TIPO) <> ''")).toInt());

    // Written to every selected school; afterwards only the school shown is selected.
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("TUTTE")));
    const int idColumn = dm->SCU.fieldIndex(QStringLiteral("ID"));
    const int first = dm->SCU.valueAt(1, idColumn).toInt();
    const int second = dm->SCU.valueAt(4, idColumn).toInt();
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 1));
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 4, Qt::ControlModifier));
    QVERIFY(op().click(QStringLiteral("bTipo")));
    // Picks the entry counted above; it must be written as is to both selected schools.
    QVERIFY(op().pick(tab()->typeMenu(), type));
    QCOMPARE(sqlCount(QStringLiteral("TIPO = '%1' AND ID IN (%2,%3)").arg(type).arg(first).arg(second)), 2);
    QCOMPARE(tab()->DBGridSCU->keySelection().count(), 1);

    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 1));
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 4, Qt::ControlModifier));
    QVERIFY(op().click(QStringLiteral("bTipo")));
    QVERIFY(op().pick(tab()->typeMenu(), QStringLiteral("CANCELLA")));
    // CANCELLA stores NULL in the type of both selected schools.
    QCOMPARE(sqlCount(QStringLiteral("TIPO IS NULL AND ID IN (%1,%2)").arg(first).arg(second)), 2);

    // Nothing selected: told, nothing written.
    tab()->DBGridSCU->clearKeySelection();
    const QString ofType = QStringLiteral("TIPO = '%1'").arg(type);
    const int before = sqlCount(ofType);
    QVERIFY(op().click(QStringLiteral("bTipo")));
    QVERIFY(op().pick(tab()->typeMenu(), type));
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("Seleziona uno o più scuole."));
    QCOMPARE(sqlCount(ofType), before);
}

void TestSchools::officePickerOffersTheListedSchoolsAndWritesToTheOneShown()
{
    // The upper secondary schools: two names that differ only by case give one entry.
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SUPERIORI = S")));
    QVERIFY(op().click(QStringLiteral("bMenuUfficio")));
    QStringList offered = entries(tab()->officeMenu());
    QCOMPARE(offered.value(0), QStringLiteral("CANCELLA"));
    // Rows 902 and 903 hold "LICEO ROMANZO" and "Liceo Romanzo", and the two must give one entry.
    QCOMPARE(offered.filter(QStringLiteral("liceo romanzo"), Qt::CaseInsensitive).size(), 1);
    QCOMPARE(offered.size() - 1, m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT UPPER(TRIM(UFF))) FROM SCU "
                                                             "WHERE COD='S' AND TRIM(UFF) <> ''")).toInt());

    // After a search: only the names found, then the whole filter again with the same school shown.
    QVERIFY(search(QStringLiteral("Alias istituto"), QStringLiteral("liceo b")));
    QCOMPARE(m_w->count(), 1);
    QVERIFY(op().click(QStringLiteral("bMenuUfficio")));
    QCOMPARE(entries(tab()->officeMenu()), (QStringList{QStringLiteral("CANCELLA"), QStringLiteral("Liceo Romanzo")}));
    // Opening the menu dropped the search: the whole COD='S' filter is listed again with 903 still
    // current.
    QVERIFY(!dm->SCU.filtered());
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("COD='S'")));
    QCOMPARE(dm->SCU.value(QStringLiteral("ID")).toInt(), 903);
    QVERIFY(op().pick(tab()->officeMenu(), QStringLiteral("CANCELLA")));
    // CANCELLA clears the office of 903 alone. A table-wide count of one shows that no other
    // school was written.
    QCOMPARE(sqlCount(QStringLiteral("ID = 903 AND UFF IS NULL")), 1);
    QCOMPARE(sqlCount(QStringLiteral("UFF IS NULL")), 1);
}

void TestSchools::townPickerOffersTheProvince()
{
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), 2));
    const int id = dm->SCU.value(QStringLiteral("ID")).toInt();
    QVERIFY(op().click(QStringLiteral("bComuneIstituto")));
    const QStringList offered = entries(tab()->townMenu());
    QCOMPARE(offered.value(0), QStringLiteral("CANCELLA"));
    QVERIFY(offered.contains(QStringLiteral("ALES")));
    QVERIFY(!offered.contains(QStringLiteral("ABANO TERME"))); // another province
    // The entries after CANCELLA must already be in ascending order.
    QStringList sorted = offered.mid(1);
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(offered.mid(1), sorted);
    QVERIFY(op().pick(tab()->townMenu(), QStringLiteral("ALES")));
    // The picked town is written to the school that was current.
    QCOMPARE(sqlCount(QStringLiteral("ID = %1 AND COMUNE = 'ALES'").arg(id)), 1);
    // The tax code still finds every municipality of the directory.
    QVERIFY(dm->COMUNI.locate(QStringLiteral("COMUNE"), QStringLiteral("ABANO TERME")));
}

void TestSchools::aliasesInCapitals()
{
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SUPERIORI = S")));
    // Matches names with small letters or a double quote, as in row 902's 'liceo "romanzo"'.
    const QString untouched = QStringLiteral("NOME <> UPPER(NOME) OR NOME CONTAINING '\"'");
    QVERIFY(sqlCount(untouched) > 0);

    // Answering No leaves every such name unchanged.
    m_w->dialogs().answer(Dialogs::Answer::No);
    QVERIFY(op().click(QStringLiteral("bUppercaseDenIst")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: conferma modifiche"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Warning);
    QCOMPARE(m_w->dialogs().last().buttons, Dialogs::Buttons::YesNo);
    QVERIFY(sqlCount(untouched) > 0);

    m_w->dialogs().answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(QStringLiteral("bUppercaseDenIst")));
    QCOMPARE(sqlCount(untouched), 0);
    // Capitals and quote removal turn 'liceo "romanzo"' into 'LICEO ROMANZO'.
    QCOMPARE(sqlCount(QStringLiteral("NOME = 'LICEO ROMANZO'")), 1);
    // Every school is listed, in the database's order, under the caption it had.
    QCOMPARE(dm->SCU.sql(), QStringLiteral("SELECT * FROM SCU"));
    QCOMPARE(m_w->count(), sqlCount(QStringLiteral("1=1")));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("SCUOLE SUPERIORI"));
}

void TestSchools::insertDrawsFromTheGeneratorAndDeleteAsks()
{
    // GEN_ID with increment 0 reads the generator's current value without drawing a number, so the
    // first insert must show that value + 1.
    const int drawn = m_db->scalar(QStringLiteral("SELECT GEN_ID(GEN_SCU, 0) FROM RDB$DATABASE")).toInt();
    QVERIFY(op().click(QStringLiteral("NavScuAdm/bInsert")));
    QCOMPARE(m_w->text("ID_SCU"), QString::number(drawn + 1));
    QVERIFY(op().click(QStringLiteral("NavScuAdm/bCancel")));
    // A cancelled insert has used up its number.
    QVERIFY(op().click(QStringLiteral("NavScuAdm/bInsert")));
    QCOMPARE(m_w->text("ID_SCU"), QString::number(drawn + 2));
    QVERIFY(op().type(QStringLiteral("NOME_SCU"), QStringLiteral("NUOVA SCUOLA")));
    // The telephone is typed as 07x83 and stored as 0783: the letter is dropped.
    QVERIFY(op().type(QStringLiteral("TEL_SCU"), QStringLiteral("07x83")));
    QVERIFY(op().click(QStringLiteral("NavScuAdm/bPost")));
    QCOMPARE(sqlCount(QStringLiteral("ID = %1 AND NOME = 'NUOVA SCUOLA' AND TEL = '0783'").arg(drawn + 2)), 1);

    // Deleting asks; No keeps the school and says nothing more.
    QVERIFY(dm->SCU.locate(QStringLiteral("ID"), drawn + 2));
    // The new school is located and its row clicked, so it is both current and selected before
    // Delete.
    QVERIFY(op().clickRow(QStringLiteral("DBGridSCU"), dm->SCU.currentRow()));
    // Recorded dialogs are cleared, so the count of one below refers to the delete confirmation
    // alone.
    m_w->dialogs().clear();
    m_w->dialogs().answer(Dialogs::Answer::No);
    QVERIFY(op().click(QStringLiteral("NavScuAdm/bDelete")));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: conferma eliminazione scuola"));
    QCOMPARE(sqlCount(QStringLiteral("ID = %1").arg(drawn + 2)), 1);
    QVERIFY(!tab()->DBGridSCU->keySelection().isEmpty());

    m_w->dialogs().answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(QStringLiteral("NavScuAdm/bDelete")));
    QCOMPARE(sqlCount(QStringLiteral("ID = %1").arg(drawn + 2)), 0);
    // After a confirmed delete the selection is empty and the row is gone from the dataset.
    QVERIFY(tab()->DBGridSCU->keySelection().isEmpty());
    QCOMPARE(rowOfId(drawn + 2), -1);
}

void TestSchools::namesCanBeRead()
{
    DBGrid *grid = tab()->DBGridSCU;
    const QFontMetrics metrics(grid->font());
    for (const QString &field : {QStringLiteral("UFF"), QStringLiteral("NOME")}) {
        // The longest value of the field, by character count, must fit its column in the grid's
        // font.
        const QString longest = m_db->scalar(QStringLiteral("SELECT FIRST 1 %1 FROM SCU ORDER BY CHAR_LENGTH(%1) DESC")
                                                 .arg(field)).toString();
        QVERIFY2(grid->shownWidthAt(grid->positionOf(field)) >= metrics.horizontalAdvance(longest),
                 qPrintable(field + QStringLiteral(": ") + longest));
    }
    // And the rest of the grid's width is used, not left empty.
    int total = 0;
    // The column widths must add up to the viewport's width, within 2 pixels.
    for (int position = 0; position < grid->columnCount(); ++position)
        total += grid->shownWidthAt(position);
    QVERIFY(total >= grid->viewport()->width() - 2);
}

void TestSchools::aNewSessionStartsWithTheWholeRegister()
{
    // A filter, a search and a sort on column 0 are set before the connection is closed.
    QVERIFY(op().choose(QStringLiteral("cbFiltroScuole"), QStringLiteral("SUPERIORI = S")));
    QVERIFY(search(QStringLiteral("Comune"), QStringLiteral("OR")));
    QVERIFY(op().clickTitle(QStringLiteral("DBGridSCU"), 0));
    QVERIFY(op().click(QStringLiteral("bCloseConn")));
    // After logging in again, the tab starts with every school, no search, no sort, no chosen
    // filter (index -1), no bold title, and the plain query.
    QVERIFY(m_w->logIn());
    QVERIFY(op().chooseTab(QStringLiteral("3. Scuole")));
    QCOMPARE(dm->SCU.recordCount(), sqlCount(QStringLiteral("1=1")));
    QVERIFY(!dm->SCU.filtered());
    QVERIFY(dm->SCU.sortField().isEmpty());
    QCOMPARE(m_w->text("eCercaScuola"), QString());
    QCOMPARE(tab()->cbFiltroScuole->currentIndex(), -1);
    QVERIFY(!tab()->DBGridSCU->isTitleBoldAt(0));
    QCOMPARE(dm->SCU.sql(), QStringLiteral("SELECT * FROM SCU"));
}

QTEST_MAIN(TestSchools)
#include "tst_schools_db.moc"
