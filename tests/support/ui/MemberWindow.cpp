/*
 * Sets up and tears down the main window against a given database for the UI suites. The
 * constructor points the configuration at the database, creates the global data module only when
 * none exists, installs the scripted dialogs before building the window, and shows the window
 * before handing it to an Operator. The destructor undoes this in reverse: operator, window,
 * connection, owned data module, and the dialogs last.
 */
#include "support/ui/MemberWindow.h"

#include "app/AppConfig.h"
#include "data/Tdm.h"
#include "ui/main/TfMain.h"

#include <QtTest>

MemberWindow::MemberWindow(const QString &databaseLocation, const QSize &size)
{
    AppConfig::setMemberDatabase(databaseLocation);
    AppConfig::setProbeTarget(QString());
    // `m_ownsData` records whether this fixture made `dm`, so the destructor deletes only a module
    // it created.
    if (!dm) {
        dm = new Tdm;
        m_ownsData = true;
    }
    // Installed before the window is built, so any box the window raises while starting goes to
    // the script rather than blocking.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window = std::make_unique<TfMain>();
    // Whatever the window calls to end the program does nothing in a test.
    m_window->endProgram = [] {};
    m_window->resize(size);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not shown");
    m_op = std::make_unique<Operator>(m_window.get());
}

MemberWindow::~MemberWindow()
{
    // The operator and window go before the data module they use; the dialogs go last, so any box
    // raised while the window closes is still scripted.
    m_op.reset();
    m_window.reset();
    // The connection is closed even when `dm` belongs to someone else, so the next fixture does
    // not start on an open connection.
    if (dm)
        dm->Conn.disconnect();
    if (m_ownsData) {
        delete dm;
        dm = nullptr;
    }
    m_dialogs.reset();
}

bool MemberWindow::logIn()
{
    if (!m_op->click(QStringLiteral("bAccedi")))
        return false;
    // A click that happened but was refused is seen through `isLoggedIn()`; the warning quotes the
    // last box shown, which is normally the refusal message.
    if (!m_window->isLoggedIn()) {
        qWarning("login refused: %s",
                 m_dialogs->shown.isEmpty() ? "no message" : qPrintable(m_dialogs->last().text));
        return false;
    }
    return true;
}

bool MemberWindow::waitForFetch()
{
    QElapsedTimer t;
    t.start();
    // Polls in 20 ms event slices for at most 30000 ms; with no data module there is nothing to
    // wait for, so the result is true.
    while (dm && dm->ISC.fetching() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !dm || !dm->ISC.fetching();
}

int MemberWindow::count() const
{
    if (!waitForFetch())
        qWarning("the member view is still reading its rows");
    bool ok = false;
    // Returns -1 when the label does not hold an integer, for example while it is still empty.
    const int n = m_op->text(QStringLiteral("LabelNumIscritti")).toInt(&ok);
    return ok ? n : -1;
}

bool MemberWindow::pickView(const QString &entry)
{
    // Reset first, so `pick()` sees only a menu shown by this click and fails with a warning when
    // none was.
    m_dialogs->lastMenu = nullptr;
    if (!m_op->click(QStringLiteral("bSelezionaIscritti")))
        return false;
    return m_op->pick(m_dialogs->lastMenu, entry);
}
