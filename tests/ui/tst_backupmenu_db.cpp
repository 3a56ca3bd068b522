// The backup commands of the "Strumenti" menu as the operator meets them: the copy made and
// checked while the window goes on turning, the restore into a new database, the reasons
// when either fails, and the reminder at login when the newest copy is old or missing.
#include "app/AppConfig.h"
#include "backup/DatabaseBackup.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/main/TfMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

class TestBackupMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MemberWindow> m_w;

    QString backupFolder() const { return m_folder->path() + QStringLiteral("Orvia_Backup"); }

    void putBackupAged(const QString &name, int days)
    {
        QDir().mkpath(backupFolder());
        QFile f(backupFolder() + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("copia");
        f.flush(); // written before its time is set, or closing would make it new again
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-days).addSecs(-60),
                              QFileDevice::FileModificationTime));
        f.close();
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reminderAtLogin_data();
    void reminderAtLogin();
    void backupFromTheMenuKeepsTheWindowTurning();
    void failuresAreToldInItalian();
    void restoreFromTheMenuSaysHowToOpenTheCopy();
};

void TestBackupMenu::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->create(60);
}

void TestBackupMenu::init()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->ready());
    m_w = std::make_unique<MemberWindow>(m_db->location());
}

void TestBackupMenu::cleanup()
{
    m_w.reset();
    m_folder.reset();
}

void TestBackupMenu::reminderAtLogin_data()
{
    QTest::addColumn<QList<int>>("ages"); // days since each backup file was written
    QTest::addColumn<QString>("reminder");
    QTest::newRow("none") << QList<int>{} << "Nessuna copia di sicurezza del database";
    QTest::newRow("ten days old") << QList<int>{10} << "Ultima copia di sicurezza: 10 giorni fa";
    QTest::newRow("the newest counts") << QList<int>{30, 10, 12} << "Ultima copia di sicurezza: 10 giorni fa";
    QTest::newRow("two days old") << QList<int>{12, 2} << "";
}

void TestBackupMenu::reminderAtLogin()
{
    QFETCH(QList<int>, ages);
    QFETCH(QString, reminder);
    for (int i = 0; i < ages.size(); ++i)
        putBackupAged(QStringLiteral("ORVIA-%1.fbk").arg(i), ages.at(i));
    QVERIFY(!m_w->win().CopiaSicurezza->isEnabled());
    QVERIFY(m_w->logIn());
    QCOMPARE(m_w->text("StatusPanel2"), reminder);
    QVERIFY(m_w->win().CopiaSicurezza->isEnabled());
    // Closing the connection takes the reminder away with the session.
    QVERIFY(m_w->op().click(QStringLiteral("bCloseConn")));
    QCOMPARE(m_w->text("StatusPanel2"), QString());
    QVERIFY(!m_w->win().CopiaSicurezza->isEnabled());
}

void TestBackupMenu::backupFromTheMenuKeepsTheWindowTurning()
{
    QVERIFY(m_w->logIn());
    QCOMPARE(m_w->text("StatusPanel2"), QStringLiteral("Nessuna copia di sicurezza del database"));
    const QString out = backupFolder() + QStringLiteral("/ORVIA-prova");
    m_w->dialogs().answerSaveFiles(out);

    // The window's own timers go on while the copy runs, and they see the progress shown.
    int ticks = 0;
    bool progressSeen = false;
    QTimer clock;
    clock.setInterval(5);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        progressSeen = progressSeen || (m_w->win().BackupProgress->isVisible() && m_w->win().isBackupRunning());
    });
    clock.start();
    QVERIFY(m_w->op().trigger(QStringLiteral("CopiaSicurezza")));
    clock.stop();
    QVERIFY(ticks > 0);
    QVERIFY(progressSeen);
    QVERIFY(!m_w->win().BackupProgress->isVisible());

    // The name chosen without an extension gets the backup's own.
    QVERIFY(QFile::exists(out + QStringLiteral(".fbk")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: copia di sicurezza"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Information);
    const QString text = m_w->dialogs().last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Copia di sicurezza eseguita e verificata.\n\rFile: ")), qPrintable(text));
    QVERIFY(text.contains(QDir::toNativeSeparators(out + QStringLiteral(".fbk"))));
    QVERIFY(text.contains(QStringLiteral("Dimensione: ")));
    QVERIFY(text.contains(QStringLiteral("Iscritti (ISC): 60")));
    QVERIFY(text.contains(QStringLiteral("Utenti (UTN): ")));
    QCOMPARE(m_w->text("StatusPanel2"), QStringLiteral("Ultima copia di sicurezza: oggi"));
    QVERIFY(m_w->win().menuBar()->isEnabled());
}

void TestBackupMenu::failuresAreToldInItalian()
{
    QVERIFY(m_w->logIn());
    // Root writes anywhere: a folder below a plain file is one nobody can make.
    QFile plain(m_folder->path() + QStringLiteral("nota.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_w->dialogs().answerSaveFiles(m_folder->path() + QStringLiteral("nota.txt/ORVIA.fbk"));
    QVERIFY(m_w->op().trigger(QStringLiteral("CopiaSicurezza")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: copia di sicurezza"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Error);
    QVERIFY(m_w->dialogs().last().text.startsWith(QStringLiteral("Copia di sicurezza non eseguita: impossibile creare la cartella")));
    QCOMPARE(m_w->text("StatusPanel2"), QStringLiteral("Nessuna copia di sicurezza del database"));

    // A file that is not a backup is refused, and no database is left behind.
    const QString text = m_folder->path() + QStringLiteral("elenco.fbk");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("COGNOME;NOME\n");
    f.close();
    const QString target = m_db->dir.filePath(QStringLiteral("NUOVO.FDB"));
    m_w->dialogs().answerFiles(text);
    m_w->dialogs().answerSaveFiles(target);
    QVERIFY(m_w->op().trigger(QStringLiteral("RipristinaCopia")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: ripristino copia di sicurezza"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Error);
    QVERIFY2(m_w->dialogs().last().text.startsWith(
                 QStringLiteral("Ripristino non eseguito: il file elenco.fbk non è una copia di sicurezza valida")),
             qPrintable(m_w->dialogs().last().text));
    QVERIFY(!QFile::exists(target));
}

void TestBackupMenu::restoreFromTheMenuSaysHowToOpenTheCopy()
{
    const QString copy = m_db->dir.filePath(QStringLiteral("copia.fbk"));
    DatabaseBackup::backup(m_db->location(), copy);
    // Restoring needs no login: it is what an office does when it cannot log in any more.
    const QString file = QStringLiteral("RIPRISTINATO.FDB");
    m_w->dialogs().answerFiles(copy);
    m_w->dialogs().answerSaveFiles(m_db->dir.filePath(file));
    QVERIFY(m_w->op().trigger(QStringLiteral("RipristinaCopia")));
    const QString target = m_db->viaServer()
                               ? TestDatabase::serverFromEnvironment() + QLatin1Char(':') + m_db->dir.filePath(file)
                               : m_db->dir.filePath(file);
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Information);
    const QString text = m_w->dialogs().last().text;
    QVERIFY2(text.startsWith(QStringLiteral("Copia ripristinata nel nuovo database:\n\r") + target), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Iscritti (ISC): 60")));
    QVERIFY(text.contains(QStringLiteral("--database ") + target));
    QVERIFY(text.contains(QStringLiteral("ORVIA_DATABASE=") + target));
    QCOMPARE(DatabaseBackup::countRows(target), DatabaseBackup::countRows(m_db->location()));
    QFile::remove(copy);
}

QTEST_MAIN(TestBackupMenu)
#include "tst_backupmenu_db.moc"
