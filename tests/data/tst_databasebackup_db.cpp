// Backup copies of a demo member database on the local file and (as
// tst_databasebackup_db_server) through the Firebird server: made, verified, restored into a
// new database whose tables count the same; and the ways they fail, each with a reason the
// operator can read and no file left that looks like a good copy.
#include "app/AppConfig.h"
#include "app/OrviaError.h"
#include "backup/DatabaseBackup.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIA_LEAK_CHECK 1
#endif
#endif
#ifdef ORVIA_LEAK_CHECK
// The embedded engine loads and unloads its plugin modules while it backs up and restores;
// the leak checker, following the thread-local blocks of unloaded modules, then reads freed
// memory and stops with a fault of its own. Leaks are still looked for, without that tracking.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

class TestDatabaseBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ProgramFolder> m_folder;
    // A temporary folder of this run's own: the check's scratch databases of the local
    // file go to the temporary folder, where another run beside this one leaves its own.
    QTemporaryDir m_temp;

    // A new database next to the test's one, reached the same way (local or server).
    QString sibling(const QString &name) const
    {
        const QString file = m_db->dir.filePath(name);
        return m_db->viaServer() ? TestDatabase::serverFromEnvironment() + QLatin1Char(':') + file : file;
    }

    QStringList filesIn(const QString &dir) const { return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    // The temporary databases of the check, beside the test's database (server) or in the
    // temporary folder (local file).
    QStringList scratchDatabases() const
    {
        const QStringList pattern{QStringLiteral("orvia-verifica-*")};
        return QDir(m_db->dir.path()).entryList(pattern, QDir::Files) + QDir::temp().entryList(pattern, QDir::Files);
    }

    static QString failureOf(const std::function<void()> &op)
    {
        try {
            op();
        } catch (const OrviaError &e) {
            return e.message();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void backupIsVerifiedAndRestoresWithTheSameCounts();
    void backupIntoAFolderThatCannotBeWrittenLeavesNothing();
    void backupThatFailsItsCheckIsNotLeftLookingGood();
    void backupNeverReplacesWhatIsNotACopy();
    void restoreRefusesWhatIsNotABackup_data();
    void restoreRefusesWhatIsNotABackup();
    void restoreNeverTouchesTheLiveOrAnExistingDatabase();
    void defaultFileIsDatedInTheBackupFolder();
};

void TestDatabaseBackup::initTestCase()
{
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QCOMPARE(QDir::tempPath(), m_temp.path());
    m_folder = std::make_unique<ProgramFolder>();
    m_db = std::make_unique<TestDatabase>();
    m_db->create(150);
}

void TestDatabaseBackup::cleanupTestCase()
{
    m_db.reset();
    m_folder.reset();
}

void TestDatabaseBackup::backupIsVerifiedAndRestoresWithTheSameCounts()
{
    const DatabaseBackup::Counts live = DatabaseBackup::countRows(m_db->location());
    QCOMPARE(live.value(QStringLiteral("ISC")), 150);
    QVERIFY(live.value(QStringLiteral("SCU")) > 0);
    QVERIFY(live.value(QStringLiteral("UTN")) > 0);

    const QString out = QDir(m_folder->path()).filePath(QStringLiteral("Orvia_Backup/ORVIA-2026-01-02-0304.fbk"));
    QStringList steps;
    qint64 lastDone = -1;
    bool forward = true;
    const DatabaseBackup::Result made = DatabaseBackup::backup(m_db->location(), out, [&](const QString &step, qint64 done, qint64 total) {
        if (!steps.contains(step)) {
            steps << step;
            lastDone = -1;
        }
        forward = forward && done > lastDone && done <= total;
        lastDone = done;
    });
    QCOMPARE(made.file, out);
    QVERIFY(made.size > 0);
    QCOMPARE(made.size, QFileInfo(out).size());
    QCOMPARE(made.counts, live);
    QCOMPARE(steps, QStringList({"Copia del database", "Verifica della copia"}));
    QVERIFY(forward);
    // The folder was made, and only the finished copy is in it (no partial file, no
    // temporary database left beside the live one).
    QCOMPARE(filesIn(QFileInfo(out).path()), QStringList{QFileInfo(out).fileName()});
    QCOMPARE(scratchDatabases(), QStringList());

    const QString target = sibling(QStringLiteral("RIPRISTINO.FDB"));
    const DatabaseBackup::Result restored = DatabaseBackup::restore(out, target, m_db->location());
    QCOMPARE(restored.counts, live);
    QCOMPARE(DatabaseBackup::countRows(target), live);
}

void TestDatabaseBackup::backupIntoAFolderThatCannotBeWrittenLeavesNothing()
{
    // The tests run as root, whom no permission bit stops: a folder below a plain file is
    // one that nobody can create or write.
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("documento.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("non una cartella");
    plain.close();
    const QString out = dir.filePath(QStringLiteral("documento.txt/copie/ORVIA.fbk"));
    const QString why = failureOf([&] { DatabaseBackup::backup(m_db->location(), out); });
    QVERIFY2(why.startsWith(QStringLiteral("Copia di sicurezza non eseguita: impossibile creare la cartella")), qPrintable(why));
    QVERIFY(why.contains(QStringLiteral("documento.txt/copie")));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("documento.txt")});
}

void TestDatabaseBackup::backupThatFailsItsCheckIsNotLeftLookingGood()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("ORVIA.fbk"));
    // The copy is damaged on disk while it is being checked: the check must see it.
    bool damaged = false;
    const QString why = failureOf([&] {
        DatabaseBackup::backup(m_db->location(), out, [&](const QString &step, qint64, qint64) {
            if (step == QLatin1String("Verifica della copia") && !damaged) {
                const QString partial = out + QStringLiteral(".parziale");
                damaged = QFile::resize(partial, QFileInfo(partial).size() / 2);
            }
        });
    });
    QVERIFY(damaged);
    QVERIFY2(why.startsWith(QStringLiteral("La verifica della copia di sicurezza non è riuscita: ")), qPrintable(why));
    QVERIFY2(why.endsWith(QStringLiteral("Il file non verificato è stato rinominato ORVIA.fbk.non-valido.")), qPrintable(why));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("ORVIA.fbk.non-valido")});
    QCOMPARE(scratchDatabases(), QStringList());
}

void TestDatabaseBackup::backupNeverReplacesWhatIsNotACopy()
{
    const qint64 members = DatabaseBackup::countRows(m_db->location()).value(QStringLiteral("ISC"));
    QTemporaryDir dir;
    const QString letter = dir.filePath(QStringLiteral("lettera.odt"));
    QFile f(letter);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("testo");
    f.close();
    // The database file itself (reached as a local file even when the test goes through the
    // server), and a document of the office.
    for (const QString &target : {m_db->filePath(), letter}) {
        const QString why = failureOf([&] { DatabaseBackup::backup(m_db->location(), target); });
        QCOMPARE(why, QStringLiteral("Copia di sicurezza non eseguita: il file %1 esiste già e non è una copia di "
                                     "sicurezza. Scegli un altro nome.").arg(target));
    }
    QCOMPARE(DatabaseBackup::countRows(m_db->location()).value(QStringLiteral("ISC")), members);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("testo"));
    // An older copy is replaced by the new one.
    const QString older = dir.filePath(QStringLiteral("ORVIA.fbk"));
    QVERIFY(f.copy(older));
    QVERIFY(DatabaseBackup::backup(m_db->location(), older).size > 1000);
}

void TestDatabaseBackup::restoreRefusesWhatIsNotABackup_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("COGNOME;NOME\nROSSI;MARIO\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << QByteArray(4096, char(0x5a));
    // A real copy cut short, as a full disk or a broken transfer leaves it.
    const QString good = m_db->dir.filePath(QStringLiteral("intera.fbk"));
    DatabaseBackup::backup(m_db->location(), good);
    QFile f(good);
    f.open(QIODevice::ReadOnly);
    QTest::newRow("cut short") << f.read(f.size() / 2);
    f.close();
    QFile::remove(good);
}

void TestDatabaseBackup::restoreRefusesWhatIsNotABackup()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("elenco.fbk"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    const QString target = sibling(QStringLiteral("NONVALIDO.FDB"));
    const QString why = failureOf([&] { DatabaseBackup::restore(file, target, m_db->location()); });
    QVERIFY2(why.startsWith(QStringLiteral("Ripristino non eseguito: il file elenco.fbk non è una copia di sicurezza valida")),
             qPrintable(why));
    QVERIFY(!QFile::exists(m_db->dir.filePath(QStringLiteral("NONVALIDO.FDB"))));
}

void TestDatabaseBackup::restoreNeverTouchesTheLiveOrAnExistingDatabase()
{
    const QString out = m_db->dir.filePath(QStringLiteral("copia.fbk"));
    DatabaseBackup::backup(m_db->location(), out);
    m_db->exec({QStringLiteral("DELETE FROM ISC WHERE ID IN (SELECT FIRST 10 ID FROM ISC)")});
    const qint64 members = DatabaseBackup::countRows(m_db->location()).value(QStringLiteral("ISC"));

    QString why = failureOf([&] { DatabaseBackup::restore(out, m_db->location(), m_db->location()); });
    QCOMPARE(why, QStringLiteral("Ripristino non eseguito: non si può ripristinare sopra il database in uso. Scegli un nuovo file."));
    // Another database that exists already is not replaced either.
    const QString other = sibling(QStringLiteral("ALTRO.FDB"));
    DatabaseBackup::restore(out, other, m_db->location());
    why = failureOf([&] { DatabaseBackup::restore(out, other, m_db->location()); });
    QVERIFY2(why.contains(QStringLiteral("esiste già")), qPrintable(why));
    QCOMPARE(DatabaseBackup::countRows(other).value(QStringLiteral("ISC")), 150);
    QCOMPARE(DatabaseBackup::countRows(m_db->location()).value(QStringLiteral("ISC")), members);
    QFile::remove(out);
}

void TestDatabaseBackup::defaultFileIsDatedInTheBackupFolder()
{
    QCOMPARE(DatabaseBackup::defaultFile(QDateTime(QDate(2026, 3, 7), QTime(9, 5))),
             m_folder->path() + QStringLiteral("Orvia_Backup/ORVIA-2026-03-07-0905.fbk"));
}

QTEST_GUILESS_MAIN(TestDatabaseBackup)
#include "tst_databasebackup_db.moc"
