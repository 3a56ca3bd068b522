// The window's conventions for the operator's hands: entry boxes coloured while they have
// the focus, digits-only boxes, the keyboard zoom, and the two commands of the Help menu.
#include "app/AppConfig.h"
#include "data/Tdm.h"
#include "support/TestDatabase.h"
#include "support/TestNet.h"
#include "support/ui/MemberWindow.h"
#include "ui/main/EntryBoxes.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"
#include "ui/main/WindowZoom.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Catches what the program hands to the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in order; init clears it before each test, so a count such as
    // size() == 1 counts only that test's actions.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by the method name "open" given in setUrlHandler, so it must be
    // a slot; an http or https URL that the program opens lands here instead of in a browser.
    void open(const QUrl &url) { opened << url; }
};

class TestEntryBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void focusColours_data();
    void focusColours();
    void digitsOnly_data();
    void digitsOnly();
    void zoomInOutAndBack();
    void zoomStopsAtTheWorkArea();
    void zoomNeedsCtrlAloneAndTheKeypad_data();
    void zoomNeedsCtrlAloneAndTheKeypad();
    void guideOnlyWhenOnLine();
    void homePage();

private:
    // Built once in initTestCase and shared by every test; only the window in m_w is rebuilt for
    // each test.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
    UrlCatcher m_urls;
};

// Registering the catcher for both http and https means a test can count and compare every link
// the program opens, whichever scheme the configured address uses.
void TestEntryBoxes::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->create(50);
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
}

// The handlers are removed before the database goes, so no later openUrl call reaches the catcher.
void TestEntryBoxes::cleanupTestCase()
{
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    m_db.reset();
}

// Each test function and each data row gets a new logged-in window, so zoom, focus and dialogs
// left by one row cannot affect the next.
void TestEntryBoxes::init()
{
    m_urls.opened.clear();
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
}

void TestEntryBoxes::cleanup()
{
    m_w.reset();
}

// Each row names a widget by object name and gives the colour it should take while it has the
// focus; the read-only identifier expects kEnterGrey where the editable boxes expect kEnter.
void TestEntryBoxes::focusColours_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QColor>("entered");
    QTest::newRow("search box") << "eCercaIscritto" << EntryBoxes::kEnter;
    QTest::newRow("search column list") << "cbCercaIscritto" << EntryBoxes::kEnter;
    QTest::newRow("column presets") << "cbFiltroColonne" << EntryBoxes::kEnter;
    QTest::newRow("date picker") << "DataUltimaModifica" << EntryBoxes::kEnter;
    QTest::newRow("read-only identifier") << "ID_ISC1" << EntryBoxes::kEnterGrey;
}

void TestEntryBoxes::focusColours()
{
    QFETCH(QString, box);
    QFETCH(QColor, entered);
    Operator &op = m_w->op();
    QWidget *w = op.find<QWidget>(box);
    QCOMPARE(EntryBoxes::background(w), EntryBoxes::windowColor());
    // Shift types nothing, so the press gives the box the focus without changing its contents.
    QVERIFY(op.press(box, Qt::Key_Shift));
    QVERIFY(w->hasFocus());
    QCOMPARE(EntryBoxes::background(w), entered);
    QVERIFY(op.leave(box));
    QVERIFY(!w->hasFocus());
    QCOMPARE(EntryBoxes::background(w), EntryBoxes::windowColor());
}

// Digits and the full stop pass; letters, blanks, plus, minus and slash are dropped, so
// "+39-070/1" keeps only "390701".
void TestEntryBoxes::digitsOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits and a full stop") << "070.12" << "070.12";
    QTest::newRow("letters and blanks dropped") << "07a0 b1" << "0701";
    QTest::newRow("signs dropped") << "+39-070/1" << "390701";
}

// A small form of its own is enough here: the box gets the same two attachments a form gives a
// telephone box, with no database window involved.
void TestEntryBoxes::digitsOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // A telephone box as the forms attach it.
    QWidget form;
    auto *tel = new QLineEdit(&form);
    tel->setObjectName(QStringLiteral("TEL"));
    (new QVBoxLayout(&form))->addWidget(tel);
    EntryBoxes::attachDigitsOnly(tel);
    EntryBoxes::attachColors(tel);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Operator op(&form);
    QVERIFY(op.type(QStringLiteral("TEL"), typed));
    QCOMPARE(tel->text(), kept);
    // The box still has the focus after typing, so it shows the entered colour.
    QCOMPARE(EntryBoxes::background(tel), EntryBoxes::kEnter);
    // Backspace, and cut and paste, still work.
    QVERIFY(op.press(QStringLiteral("TEL"), Qt::Key_Backspace));
    // Backspace drops the last kept character, for example "070.12" becomes "070.1".
    QCOMPARE(tel->text(), kept.chopped(1));
    // Ctrl+X empties the selected box, and Ctrl+V pastes the same text back through the
    // digits-only rule, which lets all of it through.
    tel->selectAll();
    QVERIFY(op.press(QStringLiteral("TEL"), Qt::Key_X, Qt::ControlModifier));
    QCOMPARE(tel->text(), QString());
    QVERIFY(op.press(QStringLiteral("TEL"), Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(tel->text(), kept.chopped(1));
}

// At 700 by 420 the window fits the work area, so zooming in is allowed; keypad plus with Ctrl
// scales fonts, the bar and the window by 1.1, for example 700 by 420 to 770 by 462.
void TestEntryBoxes::zoomInOutAndBack()
{
    TfMain &win = m_w->win();
    win.resize(700, 420);
    QVERIFY(win.frameGeometry().height() < win.screen()->availableGeometry().height());
    Operator &op = m_w->op();
    auto *bar = op.find<QFrame>(QStringLiteral("PanelConn"));
    auto *close = op.find<QPushButton>(QStringLiteral("bCloseConn"));
    const int font = close->font().pixelSize();
    const int barHeight = bar->height();
    const QSize size = win.size();

    QVERIFY(op.press(QStringLiteral("bCloseConn"), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier));
    QCOMPARE(close->font().pixelSize(), qRound(font * 1.1));
    QCOMPARE(bar->height(), qRound(barHeight * 1.1));
    QCOMPARE(win.size(), QSize(qRound(size.width() * 1.1), qRound(size.height() * 1.1)));

    // Font and bar must come back exactly; the window only within one per cent: 770 × 0.9 = 693,
    // and 700 / 100 allows a difference of 7.
    QVERIFY(op.press(QStringLiteral("bCloseConn"), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier));
    QCOMPARE(close->font().pixelSize(), font);
    QCOMPARE(bar->height(), barHeight);
    // 110 % then 90 % is 99 %: the window comes back within one per cent.
    QVERIFY(qAbs(win.width() - size.width()) <= size.width() / 100);

    // A second step down gives 1.1 × 0.9 × 0.9 = 0.891 of the first size, for example a 12-pixel
    // font becomes qRound(10.692) = 11; zooming shows no dialog.
    QVERIFY(op.press(QStringLiteral("bCloseConn"), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier));
    QCOMPARE(close->font().pixelSize(), qRound(font * 1.1 * 0.9 * 0.9));
    QVERIFY(m_w->dialogs().shown.isEmpty());
}

// A window 10 pixels taller than the work area cannot grow, so the plus step leaves the font as it
// was, while the minus step still scales by 0.9.
void TestEntryBoxes::zoomStopsAtTheWorkArea()
{
    TfMain &win = m_w->win();
    const QRect area = win.screen()->availableGeometry();
    win.resize(area.width() / 2, area.height() + 10);
    const int font = win.font().pixelSize();
    QVERIFY(m_w->op().press(QStringLiteral("bCloseConn"), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier));
    QCOMPARE(win.font().pixelSize(), font);
    // Smaller always works.
    QVERIFY(m_w->op().press(QStringLiteral("bCloseConn"), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier));
    QCOMPARE(win.font().pixelSize(), qRound(font * 0.9));
}

// Each row differs from Ctrl plus a keypad key by one thing: an added Shift, no keypad, no Ctrl,
// or Alt instead of Ctrl.
void TestEntryBoxes::zoomNeedsCtrlAloneAndTheKeypad_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Shift+keypad plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::newRow("Ctrl and the plus of the main keys") << int(Qt::Key_Plus) << int(Qt::ControlModifier);
    QTest::newRow("keypad plus alone") << int(Qt::Key_Plus) << int(Qt::KeypadModifier);
    QTest::newRow("Alt+keypad minus") << int(Qt::Key_Minus) << int(Qt::AltModifier | Qt::KeypadModifier);
}

void TestEntryBoxes::zoomNeedsCtrlAloneAndTheKeypad()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TfMain &win = m_w->win();
    // The size fits the work area, so an unchanged factor of 1.0 comes from the keys alone and not
    // from the size limit.
    win.resize(700, 420);
    QVERIFY(m_w->op().press(QStringLiteral("bCloseConn"), Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
    QCOMPARE(WindowZoom::factor(&win), 1.0);
}

void TestEntryBoxes::guideOnlyWhenOnLine()
{
    // A closed loopback port makes the probe fail: the guide opens nothing and shows one plain
    // dialog instead.
    AppConfig::setWebProbeTarget(QStringLiteral("127.0.0.1:%1").arg(TestNet::closedPort()));
    QVERIFY(m_w->op().trigger(QStringLiteral("AprilaguidadiOrviaNova1")));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QVERIFY(m_w->dialogs().last().plain);
    QCOMPARE(m_w->dialogs().last().text,
             QStringLiteral("La connessione a internet non è disponibile: impossibile visualizzare la guida."));
    QVERIFY(m_urls.opened.isEmpty());

    // A socket that only listens gives the probe a port it can reach; the server never handles the
    // connection.
    QTcpServer web;
    QVERIFY(web.listen(QHostAddress::LocalHost));
    AppConfig::setWebProbeTarget(QStringLiteral("127.0.0.1:%1").arg(web.serverPort()));
    QVERIFY(m_w->op().trigger(QStringLiteral("AprilaguidadiOrviaNova1")));
    // The count is still the one dialog from the off-line attempt, so being on line added none.
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    QCOMPARE(m_urls.opened.size(), 1);
    QCOMPARE(m_urls.opened.first().toString(), AppConfig::guideUrl());
    QVERIFY(m_urls.opened.first().path().endsWith(QStringLiteral("/docs/GuidaOrviaNovaDemo.pdf")));
}

void TestEntryBoxes::homePage()
{
    // No check first: the home page opens even off line.
    AppConfig::setWebProbeTarget(QStringLiteral("127.0.0.1:%1").arg(TestNet::closedPort()));
    QVERIFY(m_w->op().trigger(QStringLiteral("Marbeltonhomepage1")));
    QVERIFY(m_w->dialogs().shown.isEmpty());
    QCOMPARE(m_urls.opened.size(), 1);
    QCOMPARE(m_urls.opened.first().toString(), AppConfig::homePageUrl());
}

int main(int argc, char *argv[])
{
    // The program's own application object is used in place of QTEST_MAIN, so the tests run under
    // the same application class as the program.
    OrviaApplication app(argc, argv);
    TestEntryBoxes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entryboxes_db.moc"
