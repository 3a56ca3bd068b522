// The report commands of the main window: the menus of the report folder under "Stampa"
// and "Modifica report", the preview of the chosen file with the member grid back on its
// row afterwards, and the "Esplora" folders.
#include "app/AppConfig.h"
#include "data/PickerValues.h"
#include "data/Tdm.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/DBGrid.h"
#include "ui/main/TfMain.h"
#include "ui/reports/ReportCommands.h"
#include "ui/reports/ReportPreview.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The path is fixed at build time from ORVIA_SOURCE_DIR; putFile copies this template whenever it
// is given no bytes.
const QString kMemberList = QStringLiteral(ORVIA_SOURCE_DIR "/reports/Elenco iscritti.fr3");

// A null or non-menu object gives an empty list, so a failed openMenu compares as an empty menu.
// Ampersands are stripped and the list is sorted, so the result does not depend on menu order.
QStringList captions(QObject *menu)
{
    QStringList out;
    if (auto *m = qobject_cast<QMenu *>(menu)) {
        for (QAction *a : m->actions())
            out.append(PickerValues::TogliAmpersand(a->text()));
    }
    out.sort();
    return out;
}

} // namespace

class TestReportMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
    QTemporaryDir m_dir;
    QString m_folder;

    void putFile(const QString &name, const QByteArray &bytes = QByteArray())
    {
        // QFile::copy does not overwrite an existing file, so any old file is removed first.
        QFile::remove(m_folder + QLatin1Char('/') + name);
        // Only the default null array means copy the template; a string literal such as ""
        // converts to a non-null array and is written as is.
        if (bytes.isNull()) {
            QVERIFY(QFile::copy(kMemberList, m_folder + QLatin1Char('/') + name));
        } else {
            QFile f(m_folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    // The window must contain a ReportCommands child, because the result of findChild is
    // dereferenced without a check.
    ReportCommands &reports() { return *m_w->win().findChild<ReportCommands *>(); }
    QObject *openMenu(const char *button)
    {
        // Returns null if the click fails; otherwise returns the menu the dialogs recorder saw
        // last.
        if (!m_w->op().click(QLatin1String(button)))
            return nullptr;
        return m_w->dialogs().lastMenu;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->create(300);
        // The trailing slash is kept; the report folder is Orvia_Report directly under the
        // temporary directory.
        AppConfig::setProgramFolder(m_dir.path() + QLatin1Char('/'));
        m_folder = m_dir.filePath(QStringLiteral("Orvia_Report"));
    }

    void cleanupTestCase()
    {
        m_db.reset();
    }

    void init()
    {
        // Each test starts with two top-level files, one file in the vecchi subfolder, and a fresh
        // logged-in window.
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/vecchi")));
        putFile(QStringLiteral("Soci & scuole.fr3"));
        putFile(QStringLiteral("leggimi.txt"), "Modelli dell'ufficio.\n");
        putFile(QStringLiteral("vecchi/Elenco 2019.fr3"));
        m_w = std::make_unique<MemberWindow>(m_db->location());
        QVERIFY(m_w->logIn());
    }

    void cleanup()
    {
        m_w.reset();
    }

    void menusListEveryFileOfTheFolder()
    {
        // Only top-level files are expected, whatever their type: leggimi.txt is listed, while the
        // vecchi subfolder and its file are not.
        const QStringList files{QStringLiteral("Soci & scuole.fr3"), QStringLiteral("leggimi.txt")};
        QObject *print = openMenu("bStampa");
        QVERIFY(print);
        QCOMPARE(print->objectName(), QStringLiteral("MenuStampa"));
        QCOMPARE(captions(print), files);
        // The edit menu hangs off the button's drop-down, so it is opened with clickDropDown, not
        // click.
        QVERIFY(m_w->op().clickDropDown(QStringLiteral("bEditReport")));
        QObject *edit = m_w->dialogs().lastMenu;
        QCOMPARE(edit->objectName(), QStringLiteral("MenuEditReport"));
        QCOMPARE(captions(edit), files);
        // A file dropped in meanwhile is there at the next press.
        putFile(QStringLiteral("Etichette.fr3"));
        // The menu is built on each press, so the new file brings the count to 3.
        QCOMPARE(captions(openMenu("bStampa")).size(), 3);
        // An empty folder, and none at all, give an empty menu.
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
        QCOMPARE(captions(openMenu("bStampa")), QStringList());
        // Here the folder no longer exists at all, and the edit menu must also come up empty.
        QVERIFY(QDir(m_folder).removeRecursively());
        QCOMPARE(captions(openMenu("bEditReport")), QStringList());
        // Neither an empty folder nor a missing one may produce an error dialog.
        QVERIFY(m_w->dialogs().shown.isEmpty());
    }

    void printingPreviewsTheFileAndLeavesTheGridOnItsRow()
    {
        Dataset &isc = dm->ISC;
        auto *grid = m_w->op().find<DBGrid>(QStringLiteral("DBGridISC"));
        QVERIFY(m_w->op().clickRow(QStringLiteral("DBGridISC"), 7));
        QCOMPARE(isc.currentRow(), 7);
        int pagesShown = 0;
        QString statusShown;
        // The hook runs while the preview is modal. It waits up to 60 s for preparation to finish,
        // then records the page count and status text; on a timeout both keep their initial
        // values.
        m_w->dialogs().onModal = [&](QObject *window) {
            auto *preview = qobject_cast<ReportPreview *>(window);
            if (!preview)
                return false;
            if (!QTest::qWaitFor([&] { return !preview->isPreparing(); }, 60000))
                return false;
            pagesShown = int(preview->report().pages.size());
            statusShown = preview->LabelStato->text();
            return false;
        };
        QObject *menu = openMenu("bStampa");
        QVERIFY(m_w->op().pick(menu, QStringLiteral("Soci & scuole.fr3")));
        QCOMPARE(m_w->dialogs().modalWindows, QStringList{QStringLiteral("ReportPreview")});
        QVERIFY2(m_w->dialogs().shown.isEmpty(), qPrintable(m_w->dialogs().shown.value(0).text));
        QVERIFY(pagesShown > 1);
        QCOMPARE(statusShown, QStringLiteral("Report pronto: %1 pagine.").arg(pagesShown));
        // Both the dataset and the grid must be back on row 7 after the preview closes.
        QCOMPARE(isc.currentRow(), 7);
        QCOMPARE(grid->currentIndex().row(), 7);
    }

    void whatCannotBePrinted_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        // Deleted between the menu and the click: nothing at all.
        QTest::newRow("deleted meanwhile") << "Soci & scuole.fr3" << true << QString();
        QTest::newRow("not a template") << "leggimi.txt" << false << "leggimi.txt";
    }

    void whatCannotBePrinted()
    {
        QFETCH(QString, entry);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        QVERIFY(m_w->op().clickRow(QStringLiteral("DBGridISC"), 4));
        // Each row checks the print command and the edit command alike, with the dialog log
        // cleared between them.
        for (const char *button : {"bStampa", "bEditReport"}) {
            if (deleted)
                putFile(entry);
            QObject *menu = openMenu(button);
            if (deleted)
                QVERIFY(QFile::remove(m_folder + QLatin1Char('/') + entry));
            QVERIFY(m_w->op().pick(menu, entry));
            QVERIFY(m_w->dialogs().modalWindows.isEmpty());
            if (message.isEmpty()) {
                QVERIFY(m_w->dialogs().shown.isEmpty());
            } else {
                QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Error);
                QVERIFY2(m_w->dialogs().last().text.contains(message), qPrintable(m_w->dialogs().last().text));
            }
            QCOMPARE(dm->ISC.currentRow(), 4);
            m_w->dialogs().clear();
        }
    }

    void editingOpensTheDesignerThenThePreview()
    {
        QStringList designed;
        // The hook stands in for the designer: it rewrites the title text in the file it is given,
        // and the preview must then show the new text.
        reports().designer = [&](const QString &path) {
            designed.append(path);
            // What the designer saved is what the preview shows.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray text = f.readAll();
            f.close();
            text.replace("Elenco iscritti", "Elenco ritoccato");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        QString title;
        bool editable = false;
        m_w->dialogs().onModal = [&](QObject *window) {
            auto *preview = qobject_cast<ReportPreview *>(window);
            if (!preview)
                return false;
            if (!QTest::qWaitFor([&] { return !preview->isPreparing(); }, 60000))
                return false;
            title = preview->report().title;
            editable = preview->bModifica->isVisible() && preview->bModifica->isEnabled();
            return false;
        };
        QObject *menu = openMenu("bEditReport");
        QVERIFY(m_w->op().pick(menu, QStringLiteral("Soci & scuole.fr3")));
        QCOMPARE(designed, QStringList{m_folder + QStringLiteral("/Soci & scuole.fr3")});
        QCOMPARE(m_w->dialogs().modalWindows, QStringList{QStringLiteral("ReportPreview")});
        QVERIFY2(title.contains(QStringLiteral("ritoccato")), qPrintable(title));
        QVERIFY(editable);
        // The hook captures local variables by reference, so it is cleared before they go out of
        // scope.
        reports().designer = nullptr;
    }

    void exploringFolders_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("folder");
        // An empty folder suffix means the temporary directory itself, which is the program
        // folder.
        QTest::newRow("program folder") << "CartellaPrincipale" << "Contenuto della cartella principale" << QString();
        QTest::newRow("report folder") << "CartellaOrvia6Report" << "Contenuto della cartella Orvia_Report"
                                       << "/Orvia_Report";
    }

    void exploringFolders()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(QString, folder);
        QVERIFY(m_w->op().trigger(command));
        QCOMPARE(m_w->dialogs().last().caption, caption);
        m_w->dialogs().clear();
        // A folder that is not there.
        const QString path = QDir::cleanPath(m_dir.path() + folder);
        const QString away = m_dir.path() + QStringLiteral("-altrove");
        // The folder is renamed to a sibling path so the command finds nothing there.
        QVERIFY(QDir().rename(path, away));
        QVERIFY(m_w->op().trigger(command));
        // The folder is restored before the checks, so a failing QCOMPARE, which returns early,
        // still leaves it in place for the next row.
        QDir().rename(away, path);
        QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: esplora cartella"));
        QCOMPARE(m_w->dialogs().last().text,
                 QStringLiteral("La cartella \"%1\" non è stata trovata.").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Error);
    }
};

QTEST_MAIN(TestReportMenu)
#include "tst_reportmenu_db.moc"
