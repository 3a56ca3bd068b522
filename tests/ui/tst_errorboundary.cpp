// Handlers of the program fail at their own edge: a connected handler or an event handler
// that throws ends in the program-wide error display, and nothing reaches Qt's dispatch
// (whose last net would warn, failing the test).
#include "app/OrviaError.h"
#include "app/SilentAbort.h"
#include "support/ScriptedDialogs.h"
#include "ui/main/GuardedEventFilter.h"
#include "ui/main/GuardedEvents.h"
#include "ui/main/OrviaApplication.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

namespace {

// A box whose key handler fails on "!" and whose close handler fails while `refuseClose`.
class FailingBox : public GuardedEvents<QLineEdit>
{
public:
    // While true, a close request throws instead of closing.
    bool refuseClose = false;

protected:
    // The throw comes before the base handler, so a "!" is never inserted; every other key reaches
    // the box as usual.
    void onKeyPress(QKeyEvent *event) override
    {
        if (event->text() == QLatin1String("!"))
            throw OrviaError(QStringLiteral("Carattere non ammesso"));
        GuardedEvents::onKeyPress(event);
    }
    void onClose(QCloseEvent *event) override
    {
        if (refuseClose)
            throw OrviaError(QStringLiteral("Impossibile salvare la posizione della finestra"));
        GuardedEvents::onClose(event);
    }
};

// Watches a box's keys and fails on "?".
class FailingFilter : public GuardedEventFilter<QObject>
{
public:
    // Counts every key press the filter sees, including the one that throws.
    int seen = 0;

protected:
    bool onEventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            ++seen;
            if (static_cast<QKeyEvent *>(event)->text() == QLatin1String("?"))
                throw OrviaError(QStringLiteral("Filtro non riuscito"));
        }
        return GuardedEventFilter::onEventFilter(watched, event);
    }
};

} // namespace

// kind chooses what fail throws: "orvia" an OrviaError, "std" a std::runtime_error, "silent" a
// SilentAbort, and any other value nothing at all.
class Handlers : public QObject
{
    Q_OBJECT
public:
    QString kind;
    QString seen;

    void clicked() { fail(QStringLiteral("clic")); }
    void edited(const QString &text) { fail(text); }

    void fail(const QString &what)
    {
        // Stored before any throw, so a test can see that the handler ran even when nothing is
        // shown.
        seen = what;
        if (kind == QLatin1String("orvia"))
            throw OrviaError(QStringLiteral("Errore del gestore"));
        if (kind == QLatin1String("std"))
            throw std::runtime_error("disco pieno");
        if (kind == QLatin1String("silent"))
            throw SilentAbort{};
    }
};

class TestErrorBoundary : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;

private Q_SLOTS:
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        // A warning matching kEscapedWarning fails the test, so an exception that got past the
        // guards into Qt's dispatch cannot pass unnoticed.
        QTest::failOnWarning(QRegularExpression(QLatin1String(OrviaApplication::kEscapedWarning)));
    }

    void cleanup() { m_dialogs.reset(); }

    // Each error kind is tried with a member function and with a lambda; the shown text is the
    // message with a full stop added, for example "disco pieno" becomes "disco pieno.", and an
    // empty value means no dialog.
    void connectedHandlers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("seen");

        for (const char *how : {"member", "lambda"}) {
            QTest::addRow("click, %s, our error", how) << "click " + QString::fromLatin1(how) << "orvia" << "Errore del gestore." << "clic";
            QTest::addRow("click, %s, other error", how) << "click " + QString::fromLatin1(how) << "std" << "disco pieno." << "clic";
            QTest::addRow("click, %s, silent abort", how) << "click " + QString::fromLatin1(how) << "silent" << "" << "clic";
            // The signal's argument reaches the handler.
            QTest::addRow("typing, %s, our error", how) << "type " + QString::fromLatin1(how) << "orvia" << "Errore del gestore." << "x";
        }
        QTest::newRow("click, lambda, no error") << "click lambda" << "none" << "" << "clic";
    }

    void connectedHandlers()
    {
        QFETCH(QString, how);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(QString, seen);
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("prova"), &window);
        auto *box = new QLineEdit(&window);
        // The box sits 40 pixels down so that it does not overlap the button.
        box->move(0, 40);
        Handlers h;
        h.kind = kind;
        if (how == QLatin1String("click member"))
            connectHandler(button, &QPushButton::clicked, &h, &Handlers::clicked);
        else if (how == QLatin1String("click lambda"))
            connectHandler(button, &QPushButton::clicked, &h, [&h] { h.clicked(); });
        else if (how == QLatin1String("type member"))
            connectHandler(box, &QLineEdit::textEdited, &h, &Handlers::edited);
        else
            connectHandler(box, &QLineEdit::textEdited, &h, [&h](const QString &text) { h.edited(text); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        if (how.startsWith(QLatin1String("click")))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClicks(box, QStringLiteral("x"));

        // Checked first, so even rows that show nothing prove the handler got the click or the
        // typed "x".
        QCOMPARE(h.seen, seen);
        if (shown.isEmpty()) {
            QVERIFY(m_dialogs->shown.isEmpty());
            return;
        }
        // A failing handler gives exactly one error dialog, with the program's caption and the
        // error icon.
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("OrviaDemo_portable"));
        QCOMPARE(m_dialogs->last().text, shown);
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
    }

    void eventHandlers()
    {
        FailingBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A key whose handler fails is shown as an error, and the keys after it still work.
        QTest::keyClicks(&box, QStringLiteral("ab!c"));
        QCOMPARE(box.text(), QStringLiteral("abc"));
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Carattere non ammesso."));

        // A close whose handler fails leaves the window open.
        box.refuseClose = true;
        // close() returns false and the box stays visible, because the failing close handler left
        // the window open; the second dialog holds its message.
        QVERIFY(!box.close());
        QVERIFY(box.isVisible());
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Impossibile salvare la posizione della finestra."));
        box.refuseClose = false;
        QVERIFY(box.close());
    }

    // The filter watches a plain QLineEdit; it sees all three keys, but the "?" it failed on never
    // reaches the box, which keeps "ab".
    void eventFilters()
    {
        QLineEdit box;
        FailingFilter filter;
        box.installEventFilter(&filter);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The key whose filter failed is stopped there: the box does not act on it.
        QTest::keyClicks(&box, QStringLiteral("a?b"));
        QCOMPARE(filter.seen, 3);
        QCOMPARE(box.text(), QStringLiteral("ab"));
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Filtro non riuscito."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
    }
};

int main(int argc, char *argv[])
{
    // Built before the test object, so the program's own application object is in place for every
    // test.
    OrviaApplication app(argc, argv);
    TestErrorBoundary test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorboundary.moc"
