// The main window's two states: first show, login and its refusals, closing the connection,
// leaving the program, and the program-wide error display.
#include "app/AppConfig.h"
#include "app/OrviaError.h"
#include "app/SilentAbort.h"
#include "data/Tdm.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestNet.h"
#include "support/ui/MemberWindow.h"
#include "support/ui/Operator.h"
#include "ui/import/ImportTab.h"
#include "ui/main/SplitButton.h"
#include "ui/db/DBGrid.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// The caption of the login refusals about credentials; the network refusal uses a caption of its
// own.
const QString kLoginCaption = QStringLiteral("Orvia Nova: connessione al database");
// The eight fields the member grid shows after a login, in order. Several tests compare
// visibleFields() against this list.
const QStringList kLoginFields{QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("NDATA"),
                               QStringLiteral("CELL"), QStringLiteral("EMAIL"), QStringLiteral("SEDE"),
                               QStringLiteral("RUOLO"), QStringLiteral("STATO")};

} // namespace

// Each test gets a new window from init(), logged out. The database, which includes an extra user
// "mario", and the counts taken from it are shared by all tests.
class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void firstShowIsLoggedOut();
    void loginBoxPlacement_data();
    void loginBoxPlacement();
    void boxesTakeEightCharacters_data();
    void boxesTakeEightCharacters();
    void login_data();
    void login();
    void loginShowsColumnsByPosition();
    void refusals_data();
    void refusals();
    void closeConnection_data();
    void closeConnection();
    void leaving_data();
    void leaving();
    void gridAndCursorFollowEachOther();
    void reloadKeepsRows();
    void tabShows();
    void countsFollowRowCondition();
    void fittingNeedsRows();
    void errorEscapingHandler();
    void errorDisplay_data();
    void errorDisplay();

private:
    TfMain &win() { return *m_window; }
    // A typed lookup by object name through Operator, so the tests can write
    // find<QLineEdit>("eUSN").
    template <class T>
    T *find(const char *name)
    {
        return m_op->find<T>(QLatin1String(name));
    }
    QString label(const char *name) { return m_op->text(QLatin1String(name)); }
    // The login box counts as shown when the frame "PanelLogin" is visible.
    bool loginBoxShown() { return find<QFrame>("PanelLogin")->isVisible(); }
    // Clicks Accedi and fails the test if that does not log in. The failure message is the last
    // dialog's text, or "no message" when no dialog came up.
    void logIn();
    // Replaces the content of both boxes; each QVERIFY returns from this helper only, not from the
    // calling test.
    void setBoxes(const QString &user, const QString &password);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfMain> m_window;
    std::unique_ptr<Operator> m_op;
    // Counted once from the database in initTestCase(), and compared later with the counters the
    // window shows after a login.
    int m_members = 0;
    int m_classes = 0;
    // Counts the calls to the window's endProgram, and is set back to 0 for every test.
    int m_ended = 0;
};

void TestLogin::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // A user "mario" with password "pw1" is added next to the demo data. The refusal and
    // close-connection tests log in with it.
    m_db->create(200);
    m_db->exec({QStringLiteral("INSERT INTO UTN (USN, PSW, LEV) VALUES ('mario', 'pw1', 'U')")});
    // The counts are taken after all setup, so they match what a login should show. Both must be
    // above zero, or later comparisons would prove nothing.
    m_members = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC")).toInt();
    m_classes = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM CLA")).toInt();
    QVERIFY(m_members > 0);
    QVERIFY(m_classes > 0);
    // The global data module is created once and shared by every test; cleanupTestCase() deletes
    // it.
    dm = new Tdm;
}

void TestLogin::cleanupTestCase()
{
    delete dm;
    dm = nullptr;
    m_db.reset();
}

void TestLogin::init()
{
    // Every handler fails at its own edge, never through Qt's event dispatch.
    QTest::failOnWarning(QRegularExpression(QLatin1String(OrviaApplication::kEscapedWarning)));
    AppConfig::setMemberDatabase(m_db->location());
    AppConfig::setProbeTarget(QString());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = std::make_unique<TfMain>();
    m_ended = 0;
    // endProgram counts its calls instead of ending anything, so leaving() can check whether the
    // program would have ended.
    m_window->endProgram = [this] { ++m_ended; };
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_op = std::make_unique<Operator>(m_window.get());
}

void TestLogin::cleanup()
{
    // The operator is released before the window it holds. The connection is closed after the
    // window so the next login starts closed, and the dialogs go last.
    m_op.reset();
    m_window.reset();
    dm->Conn.disconnect();
    m_dialogs.reset();
}

void TestLogin::logIn()
{
    QVERIFY(m_op->click(QStringLiteral("bAccedi")));
    // qPrintable is only evaluated when the check fails, so the text of the last dialog is read
    // only if one was shown.
    QVERIFY2(win().isLoggedIn(), m_dialogs->shown.isEmpty() ? "no message" : qPrintable(m_dialogs->last().text));
}

void TestLogin::setBoxes(const QString &user, const QString &password)
{
    QVERIFY(m_op->retype(QStringLiteral("eUSN"), user));
    QVERIFY(m_op->retype(QStringLiteral("ePSW"), password));
}

void TestLogin::firstShowIsLoggedOut()
{
    // A fresh window gives focus to Accedi and fills both boxes with default credentials, hiding
    // the password.
    QCOMPARE(win().focusWidget(), find<QPushButton>("bAccedi"));
    QCOMPARE(find<QLineEdit>("eUSN")->text(), QStringLiteral("admin"));
    QCOMPARE(find<QLineEdit>("ePSW")->text(), QStringLiteral("wisp"));
    QCOMPARE(find<QLineEdit>("ePSW")->echoMode(), QLineEdit::Password);
    QVERIFY(loginBoxShown());
    QVERIFY(!find<QFrame>("PanelConn")->isVisible());
    QVERIFY(!find<QFrame>("PanelSQL")->isVisible());
    QVERIFY(!find<QTabWidget>("PageControl")->isVisible());
    QVERIFY(!find<QAction>("Chiudiconnessione1")->isEnabled());
    // Before any login the status reads "Connessione: chiusa", with a colon. After a close it
    // reads "Connessione chiusa".
    QCOMPARE(label("StatusPanel1"), QStringLiteral("Connessione: chiusa"));
    QVERIFY(!dm->Conn.isConnected());
    QVERIFY(m_dialogs->shown.isEmpty());

    // Enter on the focused button logs in with what the boxes hold.
    QVERIFY(m_op->press(QStringLiteral("bAccedi"), Qt::Key_Return));
    QVERIFY(win().isLoggedIn());
}

void TestLogin::loginBoxPlacement_data()
{
    // The three sizes cover a large, a minimum and an odd width and height, to test the integer
    // division used in the position.
    QTest::addColumn<QSize>("size");
    QTest::newRow("large") << QSize(1548, 1041);
    QTest::newRow("minimum") << QSize(600, 400);
    QTest::newRow("odd sizes") << QSize(1001, 777);
}

void TestLogin::loginBoxPlacement()
{
    QFETCH(QSize, size);
    win().resize(size);
    // The window must accept the size, or the expected position would not match.
    QCOMPARE(win().size(), size);
    auto *box = find<QFrame>("FloatPanel");
    QCOMPARE(box->size(), QSize(400, 260));
    // The box is 400 by 260 pixels and sits at x = width/2 - 208, y = height/5. For 1001 x 777
    // that gives x = 500 - 208 = 292 and y = 155; for 600 x 400 it gives x = 92 and y = 80.
    QCOMPARE(box->pos(), QPoint(size.width() / 2 - 200 - 8, size.height() / 5));
}

void TestLogin::boxesTakeEightCharacters_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("user name") << QStringLiteral("eUSN");
    QTest::newRow("password") << QStringLiteral("ePSW");
}

void TestLogin::boxesTakeEightCharacters()
{
    QFETCH(QString, box);
    // Nine characters are typed, and the box keeps only the first eight, so "i" is dropped.
    QVERIFY(m_op->retype(box, QStringLiteral("abcdefghi")));
    QCOMPARE(m_op->text(box), QStringLiteral("abcdefgh"));
}

void TestLogin::login_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Enter in the password box") << true;
    QTest::newRow("click on Accedi") << false;
}

void TestLogin::login()
{
    QFETCH(bool, byEnter);
    auto *grid = find<DBGrid>("DBGridISC");
    // The tester is local, so it watches the model only during this test and stops when the
    // function returns.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Whatever was visible before, the login shows its eight columns.
    grid->setColumnVisibleAt(2, true);
    grid->setColumnVisibleAt(33, true);

    if (byEnter)
        QVERIFY(m_op->press(QStringLiteral("ePSW"), Qt::Key_Return));
    else
        QVERIFY(m_op->click(QStringLiteral("bAccedi")));

    // A successful login shows no dialog at all.
    QVERIFY(m_dialogs->shown.isEmpty());
    QVERIFY(dm->Conn.isConnected());
    QVERIFY(!loginBoxShown());
    QVERIFY(find<QFrame>("PanelConn")->isVisible());
    QVERIFY(find<QFrame>("PanelSQL")->isVisible());
    QVERIFY(find<QTabWidget>("PageControl")->isVisible());
    // A login always opens on the first tab.
    QCOMPARE(find<QTabWidget>("PageControl")->currentIndex(), 0);
    QVERIFY(find<QAction>("Chiudiconnessione1")->isEnabled());
    QCOMPARE(label("StatusPanel1"), QStringLiteral("Connessione aperta su.../ORVIA NOVA 3 DEMO"));

    QCOMPARE(grid->visibleFields(), kLoginFields);
    // The list's first rows are there at once, the rest and the count come as they are read.
    QVERIFY(grid->model()->rowCount() > 0);
    // Waits until the remaining rows have been read. After that the grid holds every member and
    // the counters show the totals taken in initTestCase().
    QVERIFY(MemberWindow::waitForFetch());
    QCOMPARE(grid->model()->rowCount(), m_members);
    QCOMPARE(label("LabelNumIscritti"), QString::number(m_members));
    QCOMPARE(label("LabelNumClassi"), QString::number(m_classes));
    QCOMPARE(label("LabelSelezione"), QStringLiteral("TUTTI (compresi i nascosti)"));
    // The count leaves the cursor, and with it the grid, on the first row.
    QCOMPARE(dm->ISC.currentRow(), 0);
    QCOMPARE(grid->currentIndex().row(), 0);

    // Titles fitted, then the fixed widths by position.
    QCOMPARE(grid->columnWidthAt(0), 130);
    QCOMPARE(grid->columnWidthAt(1), 130);
    QCOMPARE(grid->columnWidthAt(4), 80);
    QCOMPARE(grid->columnWidthAt(12), 70);
    // Titles are measured in the font they are drawn in.
    QCOMPARE(grid->columnWidthAt(13),
             QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(QStringLiteral("Email")) + 10);
    QCOMPARE(grid->columnWidthAt(16), 50);
    QCOMPARE(grid->columnWidthAt(17), 40);
    QCOMPARE(grid->columnWidthAt(23), 40);

    // The member tab was shown: search boxes on, date filter on today.
    QVERIFY(find<QComboBox>("cbCercaIscritto")->isEnabled());
    QVERIFY(find<QLineEdit>("eCercaIscritto")->isEnabled());
    // The date filter is set to today's date on login.
    QCOMPARE(find<QDateTimeEdit>("DataUltimaModifica")->date(), QDate::currentDate());
}

void TestLogin::loginShowsColumnsByPosition()
{
    logIn();
    auto *grid = find<DBGrid>("DBGridISC");
    // Before the move the tax code sits at position 2, which the login leaves hidden.
    QCOMPARE(grid->fieldAt(2), QStringLiteral("CF"));
    // The operator drags "Codice Fiscale" to the front, then closes and logs in again.
    grid->horizontalHeader()->moveSection(2, 0);
    // Closing and logging in again applies the login layout to the moved columns.
    QVERIFY(m_op->click(QStringLiteral("bCloseConn")));
    logIn();

    // The visible set follows positions, not fields. CF, now at position 0, is shown, while NOME,
    // pushed onto the hidden position 2, drops out of the list.
    QCOMPARE(grid->visibleFields(),
             (QStringList{QStringLiteral("CF"), QStringLiteral("COGN"), QStringLiteral("NDATA"), QStringLiteral("CELL"),
                          QStringLiteral("EMAIL"), QStringLiteral("SEDE"), QStringLiteral("RUOLO"),
                          QStringLiteral("STATO")}));
    QCOMPARE(grid->columnWidthAt(0), 130); // the fixed width goes with the position
    QCOMPARE(grid->titleAt(0), QStringLiteral("Codice Fiscale"));
    QCOMPARE(grid->titleAt(8), QStringLiteral("CAP")); // untitled: the field name
}

void TestLogin::refusals_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("probeFails");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("userAfter");
    QTest::addColumn<QString>("passwordAfter");
    QTest::addColumn<QString>("status");

    const QString network = QStringLiteral("La connessione internet non è attiva o il server è bloccato.\n\r"
                                           "Prova a controllare la tua connessione e riprova.\n\r"
                                           "Se la tua connessione è attiva ma non riesci ad accedere chiamaci "
                                           "per un controllo del server.");
    const QString empty = QStringLiteral("Inserisci le tue credenziali in entrambi i campi.");
    const QString wrong = QStringLiteral("Impossibile accedere al database: credenziali errate");
    const QString closedAtStart = QStringLiteral("Connessione: chiusa");
    const QString closedRemote = QStringLiteral("Connessione remota chiusa");

    // A failed network check keeps both boxes as typed, and the status stays "Connessione:
    // chiusa".
    QTest::newRow("network check fails") << "admin" << "wisp" << true
                                         << "Orvia Nova: verifica connessione internet" << network << "admin"
                                         << "wisp" << closedAtStart;
    // An empty box is refused before any connection is tried, so the other box keeps its text and
    // the status does not change.
    QTest::newRow("empty user name") << "" << "wisp" << false << kLoginCaption << empty << "" << "wisp"
                                     << closedAtStart;
    QTest::newRow("empty password") << "admin" << "" << false << kLoginCaption << empty << "admin" << ""
                                    << closedAtStart;
    // Wrong credentials empty both boxes and set the status to "Connessione remota chiusa".
    QTest::newRow("wrong password") << "admin" << "wrong" << false << kLoginCaption << wrong << "" << ""
                                    << closedRemote;
    // The user name is matched with its case, so "ADMIN" is refused.
    QTest::newRow("user name in other case") << "ADMIN" << "wisp" << false << kLoginCaption << wrong << "" << ""
                                             << closedRemote;
    // "mario" exists, but with "pw1", so the password of another user is refused.
    QTest::newRow("another user's password") << "mario" << "wisp" << false << kLoginCaption << wrong << "" << ""
                                             << closedRemote;
}

void TestLogin::refusals()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, probeFails);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, userAfter);
    QFETCH(QString, passwordAfter);
    QFETCH(QString, status);

    // The probe points at a local port that TestNet reports as closed, so the connectivity check
    // fails.
    if (probeFails)
        AppConfig::setProbeTarget(QStringLiteral("127.0.0.1:%1").arg(TestNet::closedPort()));
    setBoxes(user, password);
    QVERIFY(m_op->click(QStringLiteral("bAccedi")));

    // Every refusal shows exactly one warning box with a single OK button, leaves the window
    // logged out with the box shown and no connection, and keeps the close-connection menu item
    // disabled.
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->last().caption, caption);
    QCOMPARE(m_dialogs->last().text, text);
    QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Warning);
    QCOMPARE(m_dialogs->last().buttons, Dialogs::Buttons::Ok);
    QVERIFY(!win().isLoggedIn());
    QVERIFY(loginBoxShown());
    QVERIFY(!dm->Conn.isConnected());
    QVERIFY(!find<QAction>("Chiudiconnessione1")->isEnabled());
    QCOMPARE(find<QLineEdit>("eUSN")->text(), userAfter);
    QCOMPARE(find<QLineEdit>("ePSW")->text(), passwordAfter);
    QCOMPARE(label("StatusPanel1"), status);

    // Nothing is left over: the next attempt starts afresh and gets in.
    AppConfig::setProbeTarget(QString());
    setBoxes(QStringLiteral("admin"), QStringLiteral("wisp"));
    // The dialog log is emptied so the last check counts only this attempt's dialogs.
    m_dialogs->clear();
    logIn();
    QVERIFY(m_dialogs->shown.isEmpty());
}

void TestLogin::closeConnection_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Chiudi button") << false;
    QTest::newRow("Chiudi connessione menu item") << true;
}

void TestLogin::closeConnection()
{
    QFETCH(bool, fromMenu);
    // Logs in as "mario" and leaves the third tab selected, so the close can be seen resetting
    // both the boxes and the current tab.
    setBoxes(QStringLiteral("mario"), QStringLiteral("pw1"));
    logIn();
    auto *tabs = find<QTabWidget>("PageControl");
    QVERIFY(m_op->chooseTab(QStringLiteral("3. Scuole")));
    auto *import = find<ImportTab>("Tab5");
    import->MemoAggiorna->setPlainText(QStringLiteral("ROSSI MARIO"));
    import->bGestioneGrid->setEnabled(true);
    import->LabelCurRow->setText(QStringLiteral("12"));
    import->LabelRowCount->setText(QStringLiteral("40"));
    import->LabelMemoCount->setText(QStringLiteral("1"));

    if (fromMenu)
        QVERIFY(m_op->trigger(QStringLiteral("Chiudiconnessione1")));
    else
        QVERIFY(m_op->click(QStringLiteral("bCloseConn")));

    QVERIFY(m_dialogs->shown.isEmpty());
    // After the close the boxes hold the defaults again, not the credentials of the user who
    // logged in.
    QCOMPARE(find<QLineEdit>("eUSN")->text(), QStringLiteral("admin"));
    QCOMPARE(find<QLineEdit>("ePSW")->text(), QStringLiteral("wisp"));
    QCOMPARE(label("StatusPanel1"), QStringLiteral("Connessione chiusa"));
    QVERIFY(!dm->Conn.isConnected());
    QVERIFY(!dm->ISC.isActive());
    QVERIFY(loginBoxShown());
    QVERIFY(!tabs->isVisible());
    // The tab widget is hidden and back on its first tab, even though the third was selected.
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!find<QFrame>("PanelConn")->isVisible());
    QVERIFY(!find<QFrame>("PanelSQL")->isVisible());
    QCOMPARE(label("LabelNumIscritti"), QStringLiteral("..."));
    QVERIFY(!find<QAction>("Chiudiconnessione1")->isEnabled());
    // The import page is back to its fresh state: no results, the menu button disabled, the
    // counters at "0", "0" and "...".
    QVERIFY(import->MemoAggiorna->toPlainText().isEmpty());
    QVERIFY(!import->bGestioneGrid->isEnabled());
    QCOMPARE(import->LabelCurRow->text(), QStringLiteral("0"));
    QCOMPARE(import->LabelRowCount->text(), QStringLiteral("0"));
    QCOMPARE(import->LabelMemoCount->text(), QStringLiteral("..."));
}

void TestLogin::leaving_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("stillConnected");

    // Esci asks nothing, closes the connection and ends. Forza asks first: No keeps everything
    // running, Yes ends with the connection still open.
    QTest::newRow("Esci closes the connection first") << "Esci1" << false << true << false;
    QTest::newRow("Forza, No keeps running") << "Forzachiusuraprogramma1" << false << false << true;
    QTest::newRow("Forza, Yes ends without closing") << "Forzachiusuraprogramma1" << true << true << true;
}

void TestLogin::leaving()
{
    QFETCH(QString, command);
    QFETCH(bool, answerYes);
    QFETCH(bool, ends);
    QFETCH(bool, stillConnected);

    logIn();
    // The answer is always queued; Esci shows no dialog, so it never uses it.
    m_dialogs->answer(answerYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QVERIFY(m_op->trigger(command));

    // endProgram is called once when the program ends and never when it keeps running.
    QCOMPARE(m_ended, ends ? 1 : 0);
    QCOMPARE(dm->Conn.isConnected(), stillConnected);
    // The window's logged-in state follows the connection in every row.
    QCOMPARE(win().isLoggedIn(), stillConnected);
    if (command == QLatin1String("Forzachiusuraprogramma1")) {
        // Forza shows exactly one Yes/No question with this caption and text.
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: conferma chiusura programma"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Forzare la chiusura del programma?"));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Question);
        QCOMPARE(m_dialogs->last().buttons, Dialogs::Buttons::YesNo);
    } else {
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(label("StatusPanel1"), QStringLiteral("Connessione chiusa"));
    }
}

void TestLogin::gridAndCursorFollowEachOther()
{
    logIn();
    auto *grid = find<DBGrid>("DBGridISC");
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int column = grid->logicalAt(1);

    // A click on a row moves the dataset's cursor there...
    QVERIFY(m_op->clickRow(QStringLiteral("DBGridISC"), 3));
    // The cursor moved to row 3, and the grid's cell in that row matches the NOME value at the
    // cursor.
    QCOMPARE(dm->ISC.currentRow(), 3);
    QCOMPARE(grid->model()->data(grid->model()->index(3, column)).toString(), dm->ISC.text(QStringLiteral("NOME")));

    // ...and a move of the cursor moves the grid's current row.
    dm->ISC.setCurrentRow(7);
    // Moving the dataset's cursor moves the grid's current row with it.
    QCOMPARE(grid->currentIndex().row(), 7);
    // Only the current row has a text in the vertical header: row 7 has one, and row 3, the
    // previous current row, has none.
    QCOMPARE(grid->model()->headerData(7, Qt::Vertical).toString().isEmpty(), false);
    QVERIFY(grid->model()->headerData(3, Qt::Vertical).toString().isEmpty());

    // Closing the dataset empties the grid but keeps its columns and their order.
    dm->Conn.disconnect();
    // Closing the connection leaves 0 rows, but all 34 columns stay, with the login's visible
    // fields in the same order.
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->columnCount(), 34);
    QCOMPARE(grid->visibleFields(), kLoginFields);
}

void TestLogin::reloadKeepsRows()
{
    logIn();
    // The cursor is placed on row 5 and its ID remembered, to see that the reload returns to the
    // same record.
    dm->ISC.setCurrentRow(5);
    const QVariant id = dm->ISC.value(QStringLiteral("ID"));
    // The reload shows no dialog and leaves the connection online, with every member read and the
    // cursor on the same ID.
    QVERIFY(m_op->click(QStringLiteral("bApplica")));
    QVERIFY(m_dialogs->shown.isEmpty());
    QVERIFY(dm->Conn.isConnected());
    QVERIFY(!dm->Conn.isOffline());
    QCOMPARE(dm->ISC.recordCount(), m_members);
    QCOMPARE(dm->ISC.value(QStringLiteral("ID")), id);
    // The connection works again.
    dm->FQ.open(QStringLiteral("SELECT COUNT(*) AS N FROM ISC"));
    QCOMPARE(dm->FQ.value(QStringLiteral("N")).toInt(), m_members);
}

void TestLogin::tabShows()
{
    logIn();
    auto *tabs = find<QTabWidget>("PageControl");
    auto *field = find<QComboBox>("cbCercaIscritto");
    auto *search = find<QLineEdit>("eCercaIscritto");
    auto *schools = find<DBGrid>("DBGridSCU");
    // The tester watches the schools grid for as long as this test runs.
    QAbstractItemModelTester tester(schools->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    QVERIFY(m_op->chooseTab(QStringLiteral("3. Scuole")));
    // On the schools tab both search controls are disabled.
    QVERIFY(!field->isEnabled());
    QVERIFY(!search->isEnabled());
    const QFontMetrics metrics(schools->font());
    // Every schools column is as wide as its title in the grid's own font plus 10 pixels. The
    // member grid's column 13 is measured in the header font instead.
    for (int pos = 0; pos < schools->columnCount(); ++pos)
        QCOMPARE(schools->columnWidthAt(pos), metrics.horizontalAdvance(schools->titleAt(pos)) + 10);

    QVERIFY(m_op->chooseTab(QStringLiteral("2. Scheda iscritto")));
    // The search controls are enabled on the second tab and disabled on the fourth.
    QVERIFY(field->isEnabled() && search->isEnabled());
    QVERIFY(m_op->chooseTab(QStringLiteral("4. Classi di concorso")));
    QVERIFY(!field->isEnabled() && !search->isEnabled());
    QVERIFY(m_op->chooseTab(QStringLiteral("1. Tabella iscritti")));
    find<QDateTimeEdit>("DataUltimaModifica")->setDate(QDate(2001, 1, 1)); // as its calendar would
    QVERIFY(m_op->chooseTab(QStringLiteral("5. Importazione dati")));
    // Leaving the first tab and coming back sets the date filter to today again, so the 2001 date
    // does not survive.
    QVERIFY(m_op->chooseTab(QStringLiteral("1. Tabella iscritti")));
    QVERIFY(field->isEnabled() && search->isEnabled());
    QCOMPARE(find<QDateTimeEdit>("DataUltimaModifica")->date(), QDate::currentDate());
}

void TestLogin::countsFollowRowCondition()
{
    logIn();
    // Counts the members whose surname starts with "M" directly in SQL. The filtered view has to
    // show the same number.
    const int expected =
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE COGN STARTING WITH 'M'")).toInt();
    // The count must be above zero and below the total, or the filter would prove nothing.
    QVERIFY(expected > 0 && expected < m_members);
    // The cursor is moved off the first row before the filter "[COGN]='M*'" is applied.
    dm->ISC.setCurrentRow(3);
    dm->ISC.setFilter(QStringLiteral("[COGN]='M*'"));
    dm->ISC.setFiltered(true);

    // Counting writes the filtered total into the label, puts the cursor back on row 0, which is a
    // surname starting with "M", and leaves the dataset's controls enabled.
    win().ContaIscritti();
    QCOMPARE(label("LabelNumIscritti"), QString::number(expected));
    QCOMPARE(dm->ISC.currentRow(), 0);
    QVERIFY(dm->ISC.value(QStringLiteral("COGN")).toString().startsWith(QLatin1Char('M')));
    QVERIFY(!dm->ISC.controlsDisabled());

    // The schools count writes into the same label.
    win().ContaScuole();
    // ContaScuole shows the schools' record count in the same label, replacing the member count.
    QCOMPARE(label("LabelNumIscritti"), QString::number(dm->SCU.recordCount()));
}

void TestLogin::fittingNeedsRows()
{
    logIn();
    auto *grid = find<DBGrid>("DBGridISC");
    // A view without rows.
    dm->ISC.setFilter(QStringLiteral("[COGN]='NESSUNO*'"));
    dm->ISC.setFiltered(true);
    QCOMPARE(dm->ISC.recordCount(), 0);
    // Column 13 gets an odd width, which fitting would change, and column 0 gets a width below its
    // fixed 130.
    grid->setColumnWidthAt(13, 333);
    grid->setColumnWidthAt(0, 10);

    QVERIFY(m_op->click(QStringLiteral("bAutoSizeDBGridISC")));

    // With no rows nothing is fitted, so column 13 keeps 333, while the fixed width still takes
    // column 0 back to 130. No dialog is shown.
    QCOMPARE(grid->columnWidthAt(13), 333); // no rows: no fitting
    QCOMPARE(grid->columnWidthAt(0), 130);  // the fixed widths still apply
    QVERIFY(m_dialogs->shown.isEmpty());

    // The button is the member tab's: with the connection closed the operator cannot reach it.
    QVERIFY(m_op->click(QStringLiteral("bCloseConn")));
    // Expects Operator's warning about the hidden button. QTest fails the test if this warning is
    // not emitted.
    QTest::ignoreMessage(QtWarningMsg, "cannot click bAutoSizeDBGridISC: the control is hidden");
    // click() returns false when the control is hidden.
    QVERIFY(!m_op->click(QStringLiteral("bAutoSizeDBGridISC")));
}

void TestLogin::errorEscapingHandler()
{
    // With no server in the environment, the path of a file that does not exist is used directly;
    // otherwise it takes the form server:path.
    const QString server = TestDatabase::serverFromEnvironment();
    const QString missing = m_db->dir.filePath(QStringLiteral("NO_SUCH_FOLDER/MISSING.FDB"));
    AppConfig::setMemberDatabase(server.isEmpty() ? missing : server + QLatin1Char(':') + missing);

    QVERIFY(m_op->click(QStringLiteral("bAccedi")));

    // The failure is shown once, under the program caption, with the file name and the reason,
    // ending in a full stop. Because of failOnWarning in init(), the handler must catch it itself.
    QCOMPARE(m_dialogs->shown.size(), 1);
    const auto &box = m_dialogs->last();
    QCOMPARE(box.caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(box.icon, Dialogs::Icon::Error);
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    QVERIFY2(box.text.contains(QStringLiteral("MISSING.FDB")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("il file del database non esiste")), qPrintable(box.text));
    QVERIFY(box.text.endsWith(QLatin1Char('.')));
    QVERIFY(!win().isLoggedIn());
    QVERIFY(loginBoxShown());
    QVERIFY(!dm->Conn.isConnected());
    // The user name box is not cleared by this error.
    QCOMPARE(find<QLineEdit>("eUSN")->text(), QStringLiteral("admin"));

    // The window goes on working.
    AppConfig::setMemberDatabase(m_db->location());
    m_dialogs->clear();
    logIn();
}

void TestLogin::errorDisplay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // A full stop is added when the message lacks one and not doubled when it has one. Other
    // exceptions get the same treatment, and SilentAbort shows nothing.
    QTest::newRow("full stop added") << "orvia" << "Campo obbligatorio" << "Campo obbligatorio.";
    QTest::newRow("full stop kept") << "orvia" << "Valore non valido." << "Valore non valido.";
    QTest::newRow("other exception") << "std" << "disco pieno" << "disco pieno.";
    QTest::newRow("silent abort") << "silent" << "" << "";
}

void TestLogin::errorDisplay()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, shown);

    // A handler that fails, connected as the program connects its handlers and reached the
    // way the operator reaches it: a click.
    auto *button = new QPushButton(QStringLiteral("prova"), &win());
    button->setObjectName(QStringLiteral("prova"));
    // The lambda captures kind and message by reference. Both outlive the click, because the click
    // is handled before this function returns.
    connectHandler(button, &QPushButton::clicked, button, [&] {
        if (kind == QLatin1String("orvia"))
            throw OrviaError(message);
        if (kind == QLatin1String("std"))
            throw std::runtime_error(message.toStdString());
        // Any kind other than "orvia" and "std" ends up here, so the "silent" row throws
        // SilentAbort.
        throw SilentAbort{};
    });
    button->show();
    QVERIFY(m_op->click(QStringLiteral("prova")));

    // A silent abort shows no dialog at all.
    if (shown.isEmpty()) {
        QVERIFY(m_dialogs->shown.isEmpty());
        return;
    }
    QCOMPARE(m_dialogs->shown.size(), 1);
    QCOMPARE(m_dialogs->last().caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(m_dialogs->last().text, shown);
    QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
}

int main(int argc, char *argv[])
{
    // A custom main builds the program's own OrviaApplication in place of the application object
    // that QTEST_MAIN would make, so the tests run under its error handling.
    // QTEST_SET_MAIN_SOURCE_PATH records the source directory for QtTest.
    OrviaApplication app(argc, argv);
    TestLogin test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_login_db.moc"
