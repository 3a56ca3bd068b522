// The import page as the operator uses it: choosing a file, reading the counters,
// sorting by a header click, emptying the grid, the import menu, and an import run
// from the menu with the window's interfering commands locked until it ends.
#include "app/AppConfig.h"
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/ui/Operator.h"
#include "ui/import/ImportTab.h"
#include "ui/import/StagingGridView.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TfMain.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

const QString kRefusedAtButton = QStringLiteral("Seleziona il file XLS o CSV da cui importare i dati.");

// Builds an absolute path to a sample file under tests/data/import. ORVIA_SOURCE_DIR must be
// defined at build time as a string literal, because it is joined to the next literal by
// adjacent-literal concatenation.
QString fixture(const char *name)
{
    return QStringLiteral(ORVIA_SOURCE_DIR "/tests/data/import/") + QLatin1String(name);
}

// A tax code in form that no demo member has.
QString newCode(int i)
{
    // The number is zero-padded to three digits: newCode(1) gives "ZZZTST80A01Z001X" and
    // newCode(399) gives "ZZZTST80A01Z399X". QString::arg does not truncate, so a value of 1000 or
    // more would make the code one character longer.
    return QStringLiteral("ZZZTST80A01Z%1X").arg(i, 3, 10, QLatin1Char('0'));
}

// One line of a national-layout semicolon export.
QByteArray nationalLine(const QString &cf, const QString &surname, const QString &name, const QString &birth = {})
{
    // Makes 22 cells, indices 0 to 21, all empty to start with. Only cells 0 to 4, 11, 13 and 14
    // are filled, so the joined line always has 21 semicolons whatever the arguments. The birth
    // cell, index 4, stays empty when no date is passed.
    QStringList cells(22);
    cells[0] = QStringLiteral("ORVIA");
    cells[1] = cf;
    cells[2] = surname;
    cells[3] = name;
    cells[4] = birth;
    cells[11] = QStringLiteral("DOCENTE SCUOLA PRIMARIA");
    cells[13] = QStringLiteral("Sì");
    cells[14] = QStringLiteral("Oristano");
    // The line is encoded as UTF-8, so the accented "Sì" takes two bytes for its last letter. It
    // ends in CRLF, like the other fixtures written in this file.
    return cells.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QByteArray nationalHeader()
{
    // The header has the same 22 cells as nationalLine, "Colonna 0" to "Colonna 21", so header and
    // data lines are equally wide.
    QStringList cells;
    for (int c = 0; c < 22; ++c)
        cells << QStringLiteral("Colonna %1").arg(c);
    return cells.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

} // namespace

// Every test gets a new window from init(), already logged in and on the import page. The database
// and the global dm are created once in initTestCase() and shared by all tests, so rows inserted
// by one import test are still there for the later ones.
class TestImportPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void pageLook();
    void loadingShowsTheFile();
    void loadOutcomes_data();
    void loadOutcomes();
    void headerClickSortsAscending();
    void emptyingKeepsCountsAndCounters();
    void menuNeedsTwoDataRows();
    void menuOffersTheActions();
    void importRunsWithTheWindowLocked();
    void failedImportUnlocksAndIsShown();
    void longImportCanBeFollowed();

private:
    // Looks the import page up by the object name "Tab5" on every call, so it always refers to the
    // window that the current test's init() created.
    ImportTab *page() { return m_op->find<ImportTab>(QStringLiteral("Tab5")); }
    // Returns the text that Operator reads from the named control. The tests use it for labels and
    // for the result list.
    QString label(const char *name) { return m_op->text(QLatin1String(name)); }
    // Writes the bytes to a file inside m_files, truncating any earlier content, and returns the
    // path. qFatal stops the whole test run, not just the current test, if the file cannot be
    // opened.
    QString write(const QString &name, const QByteArray &bytes);
    // The file chooser's answer must be queued before the click, because the chooser opens during
    // the click's handling.
    void load(const QString &path);
    // Collects the display text of column c in every data row. The header row is not included,
    // because it is header data and not a model row.
    QStringList column(int c);
    // Reads the horizontal header text of the grid's model. After a CSV load this is the file's
    // first line.
    QString header(int c) { return page()->Grid->model()->headerData(c, Qt::Horizontal).toString(); }
    // Counts the ISC rows whose NAS is NULL. The import tests compare this count before and after
    // a run to see how many members were inserted.
    int members() { return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE NAS IS NULL")).toInt(); }

    // Lives for the whole test case. The four members after it are rebuilt in init() and released
    // in cleanup() for every test.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfMain> m_window;
    std::unique_ptr<Operator> m_op;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // Every file written by write() goes here. QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_files;
};

void TestImportPage::initTestCase()
{
    // Set as the default before the database and the window exist, so every QLocale built later in
    // the run starts out Italian.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_db = std::make_unique<TestDatabase>();
    m_db->create(60);
    // dm is the global data module, shared by the window and by cleanup(). It is made once here
    // and deleted in cleanupTestCase().
    dm = new Tdm;
}

void TestImportPage::cleanupTestCase()
{
    // dm is deleted before the test database is released, and set to nullptr so no later code is
    // left with a dangling pointer.
    delete dm;
    dm = nullptr;
    m_db.reset();
}

void TestImportPage::init()
{
    // Both settings are applied before the window is built, so the window's login uses the test
    // database and the empty probe target.
    AppConfig::setMemberDatabase(m_db->location());
    AppConfig::setProbeTarget(QString());
    // The scripted dialogs are created before the window, so any dialog shown from construction
    // onwards is recorded in shown.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = std::make_unique<TfMain>();
    // Replaced with a no-op, so a request from the window to end the program cannot end the test
    // runner.
    m_window->endProgram = [] {};
    m_window->resize(1200, 800);
    m_window->show();
    // Clicks sent through Operator need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_op = std::make_unique<Operator>(m_window.get());
    // Every test starts logged in with the default credentials held in the boxes, and then on the
    // fifth tab.
    QVERIFY(m_op->click(QStringLiteral("bAccedi")));
    QVERIFY(m_window->isLoggedIn());
    QVERIFY(m_op->chooseTab(QStringLiteral("5. Importazione dati")));
    // The tester watches the grid's model for the whole test and reports any break of the model
    // contract as a QtTest failure.
    m_tester = std::make_unique<QAbstractItemModelTester>(page()->Grid->model(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestImportPage::cleanup()
{
    // Objects are released in order of dependency. The tester watches a model owned by the window,
    // and Operator holds the window, so both go before the window. The connection is closed so the
    // next test's login starts closed. The dialogs go last.
    m_tester.reset();
    m_op.reset();
    m_window.reset();
    dm->Conn.disconnect();
    m_dialogs.reset();
}

QString TestImportPage::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

void TestImportPage::load(const QString &path)
{
    m_dialogs->answerFiles(path);
    QVERIFY(m_op->click(QStringLiteral("bSelezionaFile")));
}

QStringList TestImportPage::column(int c)
{
    QAbstractItemModel *model = page()->Grid->model();
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

// Each row gives a control's object name, its expected text on a fresh page and its expected
// tooltip.
void TestImportPage::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");

    QTest::newRow("choose file") << "bSelezionaFile" << "Seleziona file..."
                                 << "Seleziona il file XLS, XLSX o CSV da cui importare o aggiornare i dati; "
                                    "o file txt creati dal resoconto invio e-mail";
    QTest::newRow("import menu") << "bGestioneGrid" << "Importa/Aggiorna dal database nazionale..."
                                 << "Seleziona il comando che vuoi utilizzare";
    QTest::newRow("empty grid") << "bClearTabellaImportazione" << "Svuota tabella" << "Svuota tabella di anteprima";
    QTest::newRow("current row") << "LabelCurRow" << "0" << "Numero della riga iscritti in lettura";
    QTest::newRow("rows to check") << "LabelRowCount" << "0" << "Numero di righe da verificare";
    QTest::newRow("lines treated") << "LabelMemoCount" << "..." << "Numero di dati trattati dalla procedura eseguita";
    QTest::newRow("result list") << "MemoAggiorna" << "" << "Elenco iscritti importati o aggiornati";
    // The title's caption starts with a space, and it has no tooltip, so the expected hint is
    // empty.
    QTest::newRow("result title") << "LabelAggiornamento" << " Dati trattati" << "";
}

void TestImportPage::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    // The text of the control as Operator reads it. For the result list this is its plain text,
    // which is empty on a fresh page.
    QCOMPARE(m_op->text(name), caption);
    QCOMPARE(m_op->find(name)->toolTip(), hint);
}

void TestImportPage::pageLook()
{
    ImportTab *p = page();
    QCOMPARE(p->Grid->toolTip(), QStringLiteral("Tabella con i dati importabili"));
    // The import menu button stays disabled until a file has been loaded; the other two buttons
    // are enabled at once.
    QVERIFY(!p->bGestioneGrid->isEnabled());
    QVERIFY(p->bSelezionaFile->isEnabled() && p->bClearTabellaImportazione->isEnabled());

    // The yellow note must have exactly four lines. The checks look only at how the lines start or
    // end, so their middle text may change.
    const QStringList note = p->Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(note.size(), 4);
    QVERIFY(note.at(0).endsWith(QStringLiteral("prevedono questo ordine: ")));
    QVERIFY(note.at(1).startsWith(QStringLiteral("0=Tipologia (esclusa) 1=C.F. ")));
    QVERIFY(note.at(2).endsWith(QStringLiteral("21=E-mail.")));
    QVERIFY(note.at(3).startsWith(QStringLiteral("N.B. Indirizzo e n° civico")));
    QVERIFY(p->Memo1->isReadOnly());
    QCOMPARE(p->Memo1->palette().color(QPalette::Base), QColor(Qt::yellow));

    QCOMPARE(p->LabelCurRow->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(p->LabelRowCount->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The green here is QColor(0, 128, 0), not Qt::green, which is (0, 255, 0), so the literal has
    // to be written out.
    QCOMPARE(p->LabelMemoCount->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // The grid of a fresh page: 16 empty columns, one empty data row under the header.
    QCOMPARE(p->Grid->model()->columnCount(), 16);
    // A fresh grid has one empty data row, and that row has a fixed height of 14 pixels.
    QCOMPARE(p->Grid->model()->rowCount(), 1);
    QCOMPARE(p->Grid->rowHeight(0), 14);
    QVERIFY(p->Grid->horizontalHeader()->font().bold());
    QVERIFY(p->Grid->verticalHeader()->isHidden());
    QCOMPARE(p->Grid->selectionBehavior(), QAbstractItemView::SelectRows);

    // The splitter never squeezes either side away.
    QSplitter *splitter = p->SplitterImportazione;
    // Asks the splitter to collapse the left pane to 0 pixels. It must keep at least 200. The next
    // request, which collapses the right pane, must leave it at least 100.
    splitter->setSizes({0, 10000});
    QVERIFY(splitter->sizes().at(0) >= 200);
    splitter->setSizes({10000, 0});
    QVERIFY(splitter->sizes().at(1) >= 100);
    QVERIFY(p->MemoAggiorna->isReadOnly());
}

void TestImportPage::loadingShowsTheFile()
{
    // Results from an earlier run are faked here, so the test can see that loading a file clears
    // the list and sets the counter back to "...".
    page()->MemoAggiorna->setPlainText(QStringLiteral("risultato di prima"));
    page()->LabelMemoCount->setText(QStringLiteral("7"));
    // Three data lines under a header. The quoted cell keeps its semicolon inside a single cell.
    // The third line has a fourth cell, so the grid grows to 4 columns and the shorter lines are
    // padded with empty cells.
    load(write(QStringLiteral("iscritti.csv"),
               "C.F.;Cognome;Nome\r\nX1;Rossi;\"Mario; detto Mariolino\"\r\nX2;Bianchi;Anna\r\nX3;Verdi;Luca;extra\r\n"));

    // Only the file chooser is shown; a good load raises no message.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->last().caption, QStringLiteral("Carica i dati in tabella dai file supportati."));
    // The header line is not counted, so the row count reads "3" for three data lines, and the
    // current row reads "0" before any run.
    QCOMPARE(label("LabelRowCount"), QStringLiteral("3"));
    QCOMPARE(label("LabelCurRow"), QStringLiteral("0"));
    QCOMPARE(label("LabelMemoCount"), QStringLiteral("..."));
    QVERIFY(label("MemoAggiorna").isEmpty());
    QVERIFY(page()->Grid->isVisible());
    QVERIFY(page()->bGestioneGrid->isEnabled());
    QCOMPARE(header(1), QStringLiteral("Cognome"));
    QCOMPARE(page()->Grid->model()->columnCount(), 4);
    // Column 2 holds the quoted cell without its quotes.
    QCOMPARE(column(2), (QStringList{"Mario; detto Mariolino", "Anna", "Luca"}));
    // The cells added to pad the shorter lines read as empty strings.
    QCOMPARE(column(3), (QStringList{"", "", "extra"}));
}

void TestImportPage::loadOutcomes_data()
{
    QTest::addColumn<QString>("file"); // empty: the operator cancels
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rowCount");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("resultsKept");

    // Both fixtures are opened here, at data time. The .xls bytes go into a variable because two
    // rows use them. QFile::readAll consumes the file, so a second read would return nothing.
    QFile xlsx(fixture("national.xlsx"));
    QVERIFY(xlsx.open(QIODevice::ReadOnly));
    QFile xls(fixture("national.xls"));
    QVERIFY(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();

    // The grid before each load holds a header "H" and two data rows.
    QTest::newRow("cancelled") << "" << QByteArray() << "2" << "H" << "" << true;
    // An upper-case extension loads nothing: the grid is left as it was and no error is shown. The
    // result list is still cleared.
    QTest::newRow("capital extension reads nothing") << "ISCRITTI.CSV" << QByteArray("A;B\n1;2\n") << "2" << "H" << ""
                                                     << false;
    // A spreadsheet's title row becomes data row 1, so the header shows "1" and the row count is
    // 4.
    QTest::newRow("spreadsheet: title row is data row 1") << "export.xlsx" << xlsx.readAll() << "4" << "1" << "" << false;
    QTest::newRow("old spreadsheet") << "export.xls" << xlsBytes << "4" << "1" << "" << false;
    // Spreadsheet bytes saved under a .csv name are refused with an error. The grid ends with no
    // rows and an empty first header.
    QTest::newRow("spreadsheet renamed csv") << "foglio.csv" << xlsBytes << "0" << "" << "non è un file di testo" << false;
    // The bytes begin with the ZIP signature and then break off. The error mentions damage, yet
    // the header still reads "1".
    QTest::newRow("damaged spreadsheet") << "rotto.xlsx" << QByteArray("PK\x03\x04rotto") << "0" << "1"
                                         << "danneggiato" << false;
    // An e-mail report with three lines, one of them empty, gives a row count of 3 and the header
    // "N° invio".
    QTest::newRow("e-mail report") << "resoconto.txt" << QByteArray("1=a@b.it=ROSSI\r\n\r\n2=c@d.it\r\n") << "3"
                                   << "N° invio" << "" << false;
}

void TestImportPage::loadOutcomes()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rowCount);
    QFETCH(QString, firstHeader);
    QFETCH(QString, message);
    QFETCH(bool, resultsKept);

    // Each row starts from the same state: a loaded CSV with the header "H" and two data rows,
    // plus an earlier result. The dialog log is then emptied, so only this load's dialogs are
    // counted.
    load(write(QStringLiteral("prima.csv"), "H;K\r\nuno;1\r\ndue;2\r\n"));
    page()->MemoAggiorna->setPlainText(QStringLiteral("risultato di prima"));
    m_dialogs->clear();

    // For the cancelled row nothing is scripted, and the click on the button alone must act as a
    // cancel.
    if (!file.isEmpty())
        m_dialogs->answerFiles(write(file, bytes));
    QVERIFY(m_op->click(QStringLiteral("bSelezionaFile")));

    // A failing load shows the chooser and then exactly one error box, whose text has to contain
    // the expected fragment.
    if (message.isEmpty()) {
        QCOMPARE(m_dialogs->shown.size(), 1); // the file chooser only
    } else {
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
        QVERIFY2(m_dialogs->last().text.contains(message), qPrintable(m_dialogs->last().text));
    }
    QCOMPARE(label("LabelRowCount"), rowCount);
    QCOMPARE(header(0), firstHeader);
    // The result list is empty exactly when the row says the earlier results were not kept.
    QCOMPARE(label("MemoAggiorna").isEmpty(), !resultsKept);
    // Whatever the outcome, the page must end visible, with both buttons usable and not busy.
    QVERIFY(page()->Grid->isVisible());
    QVERIFY(page()->bGestioneGrid->isEnabled());
    QVERIFY(page()->bSelezionaFile->isEnabled());
    QVERIFY(!page()->isBusy());
}

void TestImportPage::headerClickSortsAscending()
{
    load(write(QStringLiteral("nomi.csv"), "N;Cognome\r\n1;rossi\r\n2;Bianchi\r\n3;ROSSI\r\n4;àlvaro\r\n5;bianchi\r\n"));
    QVERIFY(m_op->clickHeader(QStringLiteral("Grid"), 1));
    QCOMPARE(column(1), (QStringList{"àlvaro", "Bianchi", "bianchi", "rossi", "ROSSI"}));
    // Column 0 shows that whole rows move together, not just the clicked column.
    QCOMPARE(column(0), (QStringList{"4", "2", "5", "1", "3"}));
    QCOMPARE(header(1), QStringLiteral("Cognome")); // the header row never moves

    // Any mouse button sorts; the second click on the same column sorts the same way.
    QVERIFY(m_op->clickHeader(QStringLiteral("Grid"), 0, Qt::RightButton));
    QCOMPARE(column(0), (QStringList{"1", "2", "3", "4", "5"}));
    // A second click on the same column keeps the ascending order and does not reverse it.
    QVERIFY(m_op->clickHeader(QStringLiteral("Grid"), 0));
    QCOMPARE(column(0), (QStringList{"1", "2", "3", "4", "5"}));

    // A release exactly on a border, or right of the last column, sorts nothing.
    QHeaderView *h = page()->Grid->horizontalHeader();
    // The left edge of section 1 is the border it shares with section 0, so a release on that x
    // lies on no cell.
    const int border = h->sectionViewportPosition(1);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(border, h->height() / 2));
    // Thirty pixels past the right edge of section 1, the last of the two columns, where there is
    // no section at all.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) + 30, h->height() / 2));
    QCOMPARE(column(0), (QStringList{"1", "2", "3", "4", "5"}));

    // Dragging a border to widen a column is no click on the cell where it ends.
    QVERIFY(m_op->clickHeader(QStringLiteral("Grid"), 1));
    const QStringList byName{"4", "2", "5", "1", "3"};
    QCOMPARE(column(0), byName);
    // The last pixel inside section 0, on its right border, where a press starts a resize rather
    // than a click.
    const int right = h->sectionViewportPosition(0) + h->sectionSize(0) - 1;
    const int width = h->sectionSize(0);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(right, h->height() / 2));
    // The move is built by hand so that its buttons state carries the held left button. The header
    // needs that state to treat the move as a resize drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(right + 60, h->height() / 2), h->viewport()->mapToGlobal(QPointF(right + 60, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(right + 60, h->height() / 2));
    // The column became wider, so a resize took place, and the row order from the name sort is
    // unchanged.
    QVERIFY(h->sectionSize(0) > width);
    QCOMPARE(column(0), byName);
}

void TestImportPage::emptyingKeepsCountsAndCounters()
{
    // Two data rows of three columns, with a result line faked afterwards, so the test can see
    // that emptying leaves the result list alone.
    load(write(QStringLiteral("tre.csv"), "A;B;C\r\n1;2;3\r\n4;5;6\r\n"));
    page()->MemoAggiorna->setPlainText(QStringLiteral("+ ROSSI MARIO"));
    QVERIFY(m_op->click(QStringLiteral("bClearTabellaImportazione")));
    // Emptying keeps the grid's shape, 2 rows by 3 columns, but blanks the header and every cell.
    // The row count and the menu button stay as they were after the load.
    QCOMPARE(page()->Grid->model()->rowCount(), 2);
    QCOMPARE(page()->Grid->model()->columnCount(), 3);
    QCOMPARE(header(0), QString());
    QCOMPARE(column(2), (QStringList{"", ""}));
    QCOMPARE(label("LabelRowCount"), QStringLiteral("2"));
    QCOMPARE(label("MemoAggiorna"), QStringLiteral("+ ROSSI MARIO"));
    QVERIFY(page()->bGestioneGrid->isEnabled());
}

void TestImportPage::menuNeedsTwoDataRows()
{
    // A header and one data line: the button is offered, the menu is refused.
    load(write(QStringLiteral("uno.csv"), "C.F.;Cognome\r\nX1;Rossi\r\n"));
    QVERIFY(page()->bGestioneGrid->isEnabled());
    // Only the dialogs that follow this point are counted.
    m_dialogs->clear();
    QVERIFY(m_op->click(QStringLiteral("bGestioneGrid")));
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica dati"));
    QCOMPARE(m_dialogs->last().text, kRefusedAtButton);
    QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
    // The refusal shows an error box and no menu at all.
    QVERIFY(!m_dialogs->lastMenu);
    // The arrow part of the split button is refused in the same way: a second error box, and still
    // no menu.
    QVERIFY(m_op->clickDropDown(QStringLiteral("bGestioneGrid")));
    QCOMPARE(m_dialogs->shown.size(), 2);
    QVERIFY(!m_dialogs->lastMenu);
}

void TestImportPage::menuOffersTheActions()
{
    // Two data rows are the smallest grid that gets the menu.
    load(write(QStringLiteral("due.csv"), "C.F.;Cognome\r\nX1;Rossi\r\nX2;Verdi\r\n"));
    QVERIFY(m_op->click(QStringLiteral("bGestioneGrid")));
    // ScriptedDialogs records the last menu shown. The cast fails, and the test with it, if no
    // menu or something other than a menu was shown.
    auto *menu = qobject_cast<QMenu *>(m_dialogs->lastMenu.data());
    QVERIFY(menu);
    // The menu shown is the page's own importMenu object.
    QCOMPARE(menu, page()->importMenu());
    QList<int> codes;
    for (QAction *a : menu->actions())
        codes << a->data().toInt();
    // The actions' data codes, in menu order, go from 0 to 9 with 2 absent.
    QCOMPARE(codes, (QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("IMPORTA i dati dei nuovi iscritti"));
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("AGGIORNA i dati degli iscritti"));
    QCOMPARE(menu->font().pointSize(), 12);

    // The arrow opens a new menu the same way.
    QVERIFY(m_op->clickDropDown(QStringLiteral("bGestioneGrid")));
    // The arrow opens a menu again, and it is a different object from the first one.
    QVERIFY(m_dialogs->lastMenu && m_dialogs->lastMenu != menu);

    // "No" to the question changes nothing, and the page is free again.
    const int before = members();
    QVERIFY(m_op->pick(m_dialogs->lastMenu, QStringLiteral("IMPORTA i dati dei nuovi iscritti")));
    QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: richiesta di conferma"));
    QCOMPARE(members(), before);
    QVERIFY(page()->bSelezionaFile->isEnabled() && page()->bGestioneGrid->isEnabled());
}

void TestImportPage::importRunsWithTheWindowLocked()
{
    // The file holds a header, two new members, a line carrying header texts as its tax code, and
    // a repeat of the first code. The expected list shows the third line reported as invalid,
    // while the repeat adds neither a line nor a member.
    QByteArray file = nationalHeader();
    file += nationalLine(newCode(1), QStringLiteral("Zeta"), QStringLiteral("Anna"), QStringLiteral("1980-01-01"));
    file += nationalLine(newCode(2), QStringLiteral("Ypsilon"), QStringLiteral("Bruno"));
    file += nationalLine(QStringLiteral("C.F."), QStringLiteral("Cognome"), QStringLiteral("Nome"));
    file += nationalLine(newCode(1), QStringLiteral("Zeta"), QStringLiteral("Anna"));
    load(write(QStringLiteral("nazionale.csv"), file));
    const int before = members();

    // What the operator could do while the run waits for an answer.
    QMap<QString, bool> enabled;
    // Starts as true, so the final check fails if the hook never ran, for example because no
    // confirmation was shown. In that case the map would be empty and its loop would pass without
    // checking anything.
    bool closed = true;
    // Runs for every dialog shown, but samples state only while the confirmation is on screen. It
    // then records whether each command is enabled and tries to close the window.
    m_dialogs->onShow = [&](const ScriptedDialogs::Shown &shown) {
        if (!shown.caption.contains(QStringLiteral("conferma")))
            return;
        auto *tabs = m_op->find<QTabWidget>(QStringLiteral("PageControl"));
        for (const char *name : {"bSelezionaFile", "bGestioneGrid", "bClearTabellaImportazione", "bCloseConn", "Radio2",
                                 "eCercaIscritto", "bEsegui"})
            enabled.insert(QLatin1String(name), m_op->find(QLatin1String(name))->isEnabled());
        enabled.insert(QStringLiteral("Chiudiconnessione1"), m_op->find<QAction>(QStringLiteral("Chiudiconnessione1"))->isEnabled());
        enabled.insert(QStringLiteral("Esci1"), m_op->find<QAction>(QStringLiteral("Esci1"))->isEnabled());
        enabled.insert(QStringLiteral("tab 1"), tabs->isTabEnabled(0));
        enabled.insert(QStringLiteral("tab 5"), tabs->isTabEnabled(4));
        // close() returns false when the close is refused. The run is expected to refuse it.
        closed = m_window->close();
    };
    // The answer is queued before the click, because the question comes up inside the picked
    // action.
    m_dialogs->answer(Dialogs::Answer::Yes); // the question of the import
    QVERIFY(m_op->click(QStringLiteral("bGestioneGrid")));
    QVERIFY(m_op->pick(m_dialogs->lastMenu, QStringLiteral("IMPORTA i dati dei nuovi iscritti")));
    // The hook is cleared so that later dialogs cannot overwrite what was sampled.
    m_dialogs->onShow = nullptr;

    // Every sampled command must have been disabled except "tab 5", the import page the run
    // belongs to.
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
        QVERIFY2(it.value() == (it.key() == QLatin1String("tab 5")), qPrintable(it.key()));
    QVERIFY(!closed);
    QVERIFY(m_window->isVisible());
    // The last dialog of the run carries the "importazione in corso" caption.
    QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: importazione in corso"));

    QCOMPARE(label("MemoAggiorna"), QStringLiteral("+ Zeta Anna\n+ Ypsilon Bruno\n! riga 3: codice fiscale non valido"));
    QCOMPARE(label("LabelMemoCount"), QStringLiteral("3"));
    // The row count reads 4 for all four data lines, and the current row reaches 4, the last line
    // read, even though only two lines were inserted.
    QCOMPARE(label("LabelRowCount"), QStringLiteral("4"));
    QCOMPARE(label("LabelCurRow"), QStringLiteral("4"));
    QCOMPARE(label("LabelAggiornamento"), QStringLiteral("Iscritti inseriti"));
    QCOMPARE(members(), before + 2);
    // The window's member counter follows the new count from the database.
    QCOMPARE(label("LabelNumIscritti"), QString::number(before + 2));

    // Everything is back.
    auto *tabs = m_op->find<QTabWidget>(QStringLiteral("PageControl"));
    // After the run every tab and every command that was sampled is enabled again, and the window
    // no longer reports an import as running.
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY(tabs->isTabEnabled(i));
    for (const char *name : {"bSelezionaFile", "bGestioneGrid", "bClearTabellaImportazione", "bCloseConn", "eCercaIscritto"})
        QVERIFY2(m_op->find(QLatin1String(name))->isEnabled(), name);
    QVERIFY(m_op->find<QAction>(QStringLiteral("Chiudiconnessione1"))->isEnabled());
    QVERIFY(m_op->find<QAction>(QStringLiteral("Esci1"))->isEnabled());
    QVERIFY(!m_window->isImportRunning());
}

void TestImportPage::failedImportUnlocksAndIsShown()
{
    // Three lines, with the second carrying the date "25/12/1970". The checks below expect the
    // first line inserted, an error naming that date, and no member for the third line.
    QByteArray file = nationalHeader();
    file += nationalLine(newCode(11), QStringLiteral("Prima"), QStringLiteral("Riga"));
    file += nationalLine(newCode(12), QStringLiteral("Data"), QStringLiteral("Sbagliata"), QStringLiteral("25/12/1970"));
    file += nationalLine(newCode(13), QStringLiteral("Mai"), QStringLiteral("Letta"));
    load(write(QStringLiteral("errore.csv"), file));
    const int before = members();

    m_dialogs->answer(Dialogs::Answer::Yes);
    QVERIFY(m_op->click(QStringLiteral("bGestioneGrid")));
    QVERIFY(m_op->pick(m_dialogs->lastMenu, QStringLiteral("IMPORTA i dati dei nuovi iscritti")));

    // The error display, after the end-of-run steps: the rows before the error stay.
    QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
    QVERIFY2(m_dialogs->last().text.contains(QStringLiteral("25/12/1970")), qPrintable(m_dialogs->last().text));
    // Only one member is added, so the first line is kept and nothing after the failing line is
    // inserted.
    QCOMPARE(members(), before + 1);
    QCOMPARE(label("LabelNumIscritti"), QString::number(before + 1));
    // The list counter reads 2 after the failure.
    QCOMPARE(label("LabelMemoCount"), QStringLiteral("2"));
    QVERIFY(!m_window->isImportRunning());
    // A failed run unlocks the window just as a completed one does: the first tab, both page
    // buttons and the close-connection button are usable again.
    QVERIFY(m_op->find<QTabWidget>(QStringLiteral("PageControl"))->isTabEnabled(0));
    QVERIFY(page()->bSelezionaFile->isEnabled() && page()->bGestioneGrid->isEnabled());
    QVERIFY(m_op->find(QStringLiteral("bCloseConn"))->isEnabled());
}

void TestImportPage::longImportCanBeFollowed()
{
    // 300 lines is more than the result list can show at once, which the scroll bar check below
    // relies on. The codes used run from 100 to 399.
    constexpr int kRows = 300;
    QByteArray file = nationalHeader();
    for (int i = 0; i < kRows; ++i)
        file += nationalLine(newCode(100 + i), QStringLiteral("Lungo%1").arg(i), QStringLiteral("Nome"));
    load(write(QStringLiteral("lungo.csv"), file));
    m_dialogs->answer(Dialogs::Answer::Yes);
    QVERIFY(m_op->click(QStringLiteral("bGestioneGrid")));
    QVERIFY(m_op->pick(m_dialogs->lastMenu, QStringLiteral("IMPORTA i dati dei nuovi iscritti")));

    // Both counters reach 300. The header line is not counted, so this matches kRows.
    QCOMPARE(label("LabelCurRow"), QString::number(kRows));
    QCOMPARE(label("LabelMemoCount"), QString::number(kRows));
    QPlainTextEdit *list = page()->MemoAggiorna;
    // Exactly one list line per imported row, with nothing added at the start or end.
    QCOMPARE(list->document()->blockCount(), kRows);
    // The newest line is in sight.
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    // The scroll bar sits at its maximum, which means the list is scrolled to the bottom.
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    // The last line belongs to the last row, i = 299: "+ Lungo299 Nome".
    QCOMPARE(list->document()->lastBlock().text(), QStringLiteral("+ Lungo%1 Nome").arg(kRows - 1));
}

// Generates main() with an application object and runs every slot of the class. The .moc include
// is needed because this Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestImportPage)
#include "tst_importpage_db.moc"
