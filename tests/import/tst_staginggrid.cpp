/*
 * Checks StagingTable, the grid of text cells an import file is loaded into, and StagingModel, the
 * table model that shows it. Row 0 of the table is the header: the model shows it as column titles
 * and offers only the rows below it, and sorting moves data rows only. The table tests run
 * editing, resizing, numbering and clearing as one sequence, each step relying on the size the
 * previous step left.
 */
#include "import/StagingModel.h"

#include <QAbstractItemModelTester>
#include <QCollator>
#include <QSignalSpy>
#include <QtTest>

// The staging grid's storage and its table model: what the page shows and sorts.
class TestStagingGrid : public QObject
{
    Q_OBJECT

    static StagingTable table(const QList<QStringList> &rows)
    {
        // Starts with one column and no rows, and setRow grows the grid to fit each row.
        StagingTable t(1, 0);
        for (int i = 0; i < rows.size(); ++i)
            t.setRow(i, rows.at(i));
        return t;
    }

    static QStringList column(const StagingTable &t, int c)
    {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.cell(c, r);
        return out;
    }

private Q_SLOTS:
    // QCollator takes the default locale, so the sort order follows Italian collation.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    void freshGridAndCellsOutside()
    {
        // A default table is 16 columns by 2 rows: the header and one empty data row.
        StagingTable t;
        QCOMPARE(t.columnCount(), 16);
        QCOMPARE(t.rowCount(), 2);
        // Any cell that was never set or lies outside the grid reads as a null string, without an
        // error.
        QCOMPARE(t.cell(0, 0), QString());
        t.setRow(1, {QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(t.cell(1, 1), QStringLiteral("b"));
        QCOMPARE(t.cell(5, 1), QString());  // never set
        QCOMPARE(t.cell(40, 1), QString()); // outside the columns
        QCOMPARE(t.cell(0, 9), QString());  // outside the rows
        QCOMPARE(t.cell(-1, -1), QString());
    }

    void editingCellsKeepsTheirNeighbours()
    {
        StagingTable t = table({{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")},
                                {QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")}});
        t.setCell(1, 1, QStringLiteral("DUE DUE"));
        t.setCell(0, 1, QString());
        t.setCell(5, 1, QStringLiteral("sei")); // widens the grid
        QCOMPARE(t.row(1), (QStringList{QString(), QStringLiteral("DUE DUE"), QStringLiteral("tre"), QString(), QString(),
                                        QStringLiteral("sei")}));
        QCOMPARE(t.columnCount(), 6);
        // Removing the first column shifts every row left, so "sei" moves from column 5 to column
        // 4 and the width drops to 5.
        t.removeFirstColumn();
        QCOMPARE(t.row(0), (QStringList{QStringLiteral("h2"), QStringLiteral("h3"), QString(), QString(), QString()}));
        QCOMPARE(t.cell(4, 1), QStringLiteral("sei"));
        t.setColumnCount(2);
        t.setColumnCount(5); // text cut away does not come back
        QCOMPARE(t.cell(4, 1), QString());
        // numberHeader overwrites row 0 with the numbers 1 up to the column count.
        t.numberHeader();
        QCOMPARE(t.row(0), (QStringList{"1", "2", "3", "4", "5"}));
        // clearCells empties the text but keeps the 2 by 5 size.
        t.clearCells();
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.columnCount(), 5);
        QCOMPARE(t.cell(0, 0), QString());
    }

    void sortsDataRowsAscendingIgnoringCase()
    {
        StagingTable t = table({{QStringLiteral("Cognome"), QStringLiteral("n")},
                                {QStringLiteral("rossi"), QStringLiteral("1")},
                                {QStringLiteral("Bianchi"), QStringLiteral("2")},
                                {QStringLiteral("ROSSI"), QStringLiteral("3")},
                                {QString(), QStringLiteral("4")},
                                {QStringLiteral("Àlvaro"), QStringLiteral("5")},
                                {QStringLiteral("bianchi"), QStringLiteral("6")}});
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Row 0 stays in place while the data rows are sorted by column 0 under the collator. The
        // empty text comes first and À sorts before B.
        const std::vector<int> order = t.sortRows(0, collator);
        QCOMPARE(column(t, 0), (QStringList{"Cognome", "", "Àlvaro", "Bianchi", "bianchi", "rossi", "ROSSI"}));
        QCOMPARE(column(t, 1), (QStringList{"n", "4", "5", "2", "6", "1", "3"})); // equal texts keep their order
        // order[k] is the zero-based index of the data row that now stands at position k. The
        // empty cell was data row 3, so order starts with 3.
        QCOMPARE(order, (std::vector<int>{3, 4, 1, 5, 0, 2}));
        // Because the sort is ascending only and stable, sorting the already sorted rows changes
        // nothing.
        t.sortRows(0, collator); // a second click sorts the same way
        QCOMPARE(column(t, 1), (QStringList{"n", "4", "5", "2", "6", "1", "3"}));
    }

    void modelShowsHeaderApartAndSortsOnClick()
    {
        StagingModel model;
        // The tester checks the model's indexes and signals through every change below and reports
        // any breach as a QtTest failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // rowCount leaves out the header row.
        QCOMPARE(model.rowCount(), 1); // a fresh grid: header and one empty data row
        QCOMPARE(model.columnCount(), 16);
        model.setTable(table({{QStringLiteral("C.F."), QStringLiteral("Cognome")},
                              {QStringLiteral("X2"), QStringLiteral("verdi")},
                              {QStringLiteral("X1"), QStringLiteral("Bianchi")},
                              {QStringLiteral("X3"), QStringLiteral("Rossi")}}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cognome"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("verdi"));
        const QPersistentModelIndex verdi = model.index(0, 1);
        // The requested descending order is ignored, so the rows come out ascending: Bianchi,
        // Rossi, verdi.
        model.sort(1, Qt::DescendingOrder); // always ascending
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Bianchi"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("X2"));
        // The persistent index taken on "verdi" moves with its row during the sort.
        QCOMPARE(verdi.row(), 2); // a selected cell follows its row
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("C.F."));
        // clearCells empties the header as well but keeps the three data rows.
        model.clearCells();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString());
        QCOMPARE(model.index(0, 1).data().toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestStagingGrid)
#include "tst_staginggrid.moc"
