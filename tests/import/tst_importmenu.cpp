/*
 * Drives ImportActions::run with a Tdm that never connects, so only the actions that need no
 * database are exercised: refusing grids that are too small, codes that do nothing, the date
 * rewrite of column 17, and the office and qualification reference lists. Each test fills the
 * StagingModel through setGrid and runs an action code. It then checks the grid, the lines and
 * count collected by the ImportHooks lambdas, the dialogs recorded by ScriptedDialogs, and the
 * files written under the temporary program folder. The hooks and the folder are set once in
 * initTestCase. The dialogs, the Tdm and the collected results are reset in init before every
 * test.
 */
#include "app/AppConfig.h"
#include "app/SilentAbort.h"
#include "data/Tdm.h"
#include "import/ImportActions.h"
#include "import/ReferenceListWriter.h"
#include "import/StagingModel.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

// The import menu's dispatch, and the actions that need no database: the date
// correction of the grid and the reference lists.
class TestImportMenu : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt in init and dropped in cleanup, so the dialogs a test inspects are only the ones its
    // own run produced.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Tdm> m_dm; // never connected
    StagingModel m_grid;
    QStringList m_lines;
    // Stays -1 unless the finished hook was called, which lets tests tell "not finished" from
    // "finished with 0".
    int m_finished = -1;
    ImportHooks m_hooks;

    // Row 0 is the header, numbered by numberHeader, and data starts at row 1, so the rows passed
    // here become data rows 1, 2 and so on. Rows shorter than the column count are handed to
    // setRow unchanged.
    void setGrid(int columns, const QList<QStringList> &rows)
    {
        StagingTable t(columns, 1);
        t.numberHeader();
        for (int i = 0; i < rows.size(); ++i)
            t.setRow(i + 1, rows.at(i));
        m_grid.setTable(t);
    }

    // Builds column + 1 empty strings and fills only the listed indexes. For example, cells(17,
    // {{17, "x"}}) gives 18 entries with just the last one set. An index above column would fall
    // outside the list.
    static QStringList cells(int column, const QList<QPair<int, QString>> &values)
    {
        QStringList r(column + 1);
        for (const auto &v : values)
            r[v.first] = v.second;
        return r;
    }

    // Returns "(missing)" instead of an empty array when the file cannot be opened, so a file that
    // was never written fails the comparison visibly.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the default locale for the whole run, so results do not depend on the machine's
        // locale.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        m_hooks.clearLines = [this] { m_lines.clear(); };
        m_hooks.line = [this](const QString &l) { m_lines << l; };
        m_hooks.finished = [this](int n) { m_finished = n; };
        // The trailing slash is appended here, so the reference-list paths resolve inside the
        // temporary directory.
        AppConfig::setProgramFolder(m_dir.path() + QLatin1Char('/'));
    }

    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_dm = std::make_unique<Tdm>();
        m_lines.clear();
        m_finished = -1;
    }

    void cleanup()
    {
        m_dm.reset();
        m_dialogs.reset();
    }

    // The menu lists codes 0 to 9 without 2, every caption is non-empty, and the captions and
    // images of the first two entries are pinned.
    void menuOffersEveryActionButCodeTwo()
    {
        QList<int> codes;
        for (const ImportActions::Entry &e : ImportActions::menuEntries()) {
            codes << e.code;
            QVERIFY(!e.caption.isEmpty());
        }
        QCOMPARE(codes, (QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(ImportActions::menuEntries().at(0).caption, QStringLiteral("IMPORTA i dati dei nuovi iscritti"));
        QCOMPARE(ImportActions::menuEntries().at(0).image, 19);
        QCOMPARE(ImportActions::menuEntries().at(1).caption, QStringLiteral("AGGIORNA i dati degli iscritti"));
        QCOMPARE(ImportActions::menuEntries().at(1).image, 2);
    }

    void fewerThanTwoDataRowsAreRefused()
    {
        // With one data row the grid is one short of the two required.
        setGrid(3, {{"a", "b", "c"}}); // a header line and one data line
        QVERIFY_THROWS_EXCEPTION(SilentAbort, ImportActions::checkBeforeMenu(m_grid.table()));
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica dati"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Seleziona il file XLS o CSV da cui importare i dati."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
        // run(0) refuses with its own text, separate from checkBeforeMenu's, so two error dialogs
        // are recorded in total.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, ImportActions::run(0, *m_dm, m_grid, m_hooks));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Apri il file XLS o CSV da cui importare i dati."));
        QCOMPARE(m_dialogs->shown.size(), 2);

        setGrid(3, {{"a"}, {"b"}});
        ImportActions::checkBeforeMenu(m_grid.table()); // two data rows: accepted
        QCOMPARE(m_dialogs->shown.size(), 2);
    }

    void codeTwoAndUnknownCodesDoNothing()
    {
        // Two data rows pass the size check, so only the action code decides what happens.
        setGrid(3, {{"a"}, {"b"}});
        m_lines << QStringLiteral("vecchia riga");
        // Code 2 is missing from the menu, and 10 and -1 lie outside it; the run must do nothing
        // for any of them.
        for (int code : {2, 10, -1}) {
            ImportActions::run(code, *m_dm, m_grid, m_hooks);
            QVERIFY(m_dialogs->shown.isEmpty()); // not even a question
            QCOMPARE(m_finished, -1);
        }
        QVERIFY(m_lines.isEmpty()); // the dispatcher still empties the result list
    }

    void dateCorrectionRewritesColumnSeventeen()
    {
        // Column 17 gets four values: "25/12/1970" is ten characters and becomes "25.12.1970",
        // "1/2/1970" has 8 characters and is cleared, an empty cell stays empty, and "1970-12-25"
        // is kept, with column 16 of that row untouched.
        setGrid(18, {cells(17, {{17, "25/12/1970"}}), cells(17, {{17, "1/2/1970"}}), cells(17, {}),
                     cells(17, {{17, "1970-12-25"}, {16, "via"}})});
        // The tester checks the model's signals and invariants while run(3) rewrites cells.
        QAbstractItemModelTester tester(&m_grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ImportActions::run(3, *m_dm, m_grid, m_hooks);
        const StagingTable &t = m_grid.table();
        QCOMPARE(t.cell(17, 1), QStringLiteral("25.12.1970"));
        QCOMPARE(t.cell(17, 2), QString()); // 8 characters
        QCOMPARE(t.cell(17, 3), QString());
        QCOMPARE(t.cell(17, 4), QStringLiteral("1970-12-25"));
        QCOMPARE(t.cell(16, 4), QStringLiteral("via"));
        // The header's cell in column 17 keeps its number "18", so the rewrite starts at row 1.
        QCOMPARE(t.cell(17, 0), QStringLiteral("18")); // the header is no data row
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    void referenceListsAreSortedDistinctAnsiWithCrLf()
    {
        // Deleting the whole temporary directory checks that the writer creates the folder again.
        QDir(m_dir.path()).removeRecursively(); // the folder is created when missing
        // Column 9 feeds the office list and column 11 the qualification list. Rows with a blank
        // column 8 are skipped ("Mai letto"), as are blank values. Case variants collapse to the
        // first spelling seen ("Liceo Mossa", "DOCENTE"), and leading spaces are kept, so they
        // sort first.
        setGrid(12, {
            cells(11, {{8, "12"}, {9, "Liceo Mossa"}, {11, "DOCENTE"}}),
            cells(11, {{8, "13"}, {9, "IC Città 1"}, {11, "docente"}}),
            cells(11, {{8, "14"}, {9, "LICEO MOSSA"}, {11, "  "}}),
            cells(11, {{8, "  "}, {9, "Mai letto"}, {11, "ATA"}}),
            cells(11, {{8, "15"}, {9, "  "}}),
            cells(11, {{8, "16"}, {9, " Aperto"}, {11, " SUPPLENTE"}}),
        });
        ImportActions::run(7, *m_dm, m_grid, m_hooks);
        QCOMPARE(m_lines, (QStringList{" Aperto", "IC Città 1", "Liceo Mossa"}));
        // Three distinct offices remain from the six rows.
        QCOMPARE(m_finished, 3);
        // The file holds the same sorted lines, each ended by CR LF, in a single-byte encoding.
        QCOMPARE(readAll(ReferenceListWriter::officeListPath()), QByteArray(" Aperto\r\nIC Citt\xE0 1\r\nLiceo Mossa\r\n"));

        ImportActions::run(8, *m_dm, m_grid, m_hooks);
        QCOMPARE(m_lines, (QStringList{" SUPPLENTE", "ATA", "DOCENTE"}));
        QCOMPARE(readAll(ReferenceListWriter::qualificationListPath()), QByteArray(" SUPPLENTE\r\nATA\r\nDOCENTE\r\n"));
    }

    void referenceListReplacesTheWholeFile()
    {
        // The empty second row only brings the grid up to two data rows; the file must contain
        // just "Solo", whatever it held before.
        setGrid(12, {cells(11, {{8, "1"}, {9, "Solo"}}), cells(11, {})});
        ImportActions::run(7, *m_dm, m_grid, m_hooks);
        QCOMPARE(readAll(ReferenceListWriter::officeListPath()), QByteArray("Solo\r\n"));
        // Characters the single-byte encoding lacks are written as question marks.
        QCOMPARE(ReferenceListWriter::encode({QStringLiteral("€ ł")}), QByteArray("\x80 ?\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestImportMenu)
#include "tst_importmenu.moc"
