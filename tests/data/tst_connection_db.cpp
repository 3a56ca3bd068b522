// Why a member database cannot be opened, or stops answering, told in Italian: each
// case is a real file or a real server state, reached on the local file and through
// the server.
#include "app/AppConfig.h"
#include "data/Connection.h"
#include "support/TcpRelay.h"
#include "support/TestDatabase.h"
#include "support/TestNet.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Gives back the DbError message from opening the location, or an empty string when the connection
// opens, which the tests read as success.
QString openError(const QString &location)
{
    Connection c(QStringLiteral("prova"));
    c.setParams(location, AppConfig::dbUser(), AppConfig::dbPassword());
    try {
        c.connect();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

// Truncate drops any earlier content, so the file holds exactly these bytes; the size written is
// checked against the data.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// "host" or "host/port" of the server that the suite runs through.
quint16 serverPort(const QString &server)
{
    // "dbserver/3051" has the slash at 8 and gives 3051; "dbserver" has no slash and gives 3050.
    const int slash = server.indexOf(QLatin1Char('/'));
    return slash < 0 ? 3050 : quint16(server.mid(slash + 1).toUInt());
}

} // namespace

class TestConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void remoteLocations_data();
    void remoteLocations();
    void brokenFiles_data();
    void brokenFiles();
    void readOnlyDisk();
    void fileHeldByAnotherProgram();
    void serverGoneAway();
    void serverNotListening();
};

// Each row gives a location and whether it names a server: a host, with or without a port, before
// the colon is remote; a drive letter or a colon inside a local name or folder is not.
void TestConnection::remoteLocations_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("remote");
    QTest::newRow("host") << "dbserver:/var/db/ORVIADEMO.FDB" << true;
    QTest::newRow("host and port") << "127.0.0.1/3051:/tmp/TEST.FDB" << true;
    QTest::newRow("local path") << "/var/db/ORVIADEMO.FDB" << false;
    QTest::newRow("windows drive") << "C:\\Orvia\\ORVIADEMO.FDB" << false;
    QTest::newRow("colon in a local name") << "/tmp/a:b.fdb" << false;
    QTest::newRow("folder with a colon") << "dati/copia:vecchia.fdb" << false;
}

void TestConnection::remoteLocations()
{
    QFETCH(QString, location);
    QFETCH(bool, remote);
    QCOMPARE(AppConfig::isRemoteLocation(location), remote);
}

// Each row names a damage made by brokenFiles and the reason expected locally and through the
// server; the empty file and the read-only file are reported differently on the two paths.
void TestConnection::brokenFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("local");  // the reason on this computer
    QTest::addColumn<QString>("server"); // the reason through the server

    QTest::newRow("empty file") << "empty" << "il file del database è vuoto (0 byte)"
                                << "il file del database è troncato o vuoto";
    QTest::newRow("truncated copy") << "half" << "il file del database è troncato o vuoto"
                                    << "il file del database è troncato o vuoto";
    QTest::newRow("not a database") << "text" << "il file non è un database Firebird"
                                    << "il file non è un database Firebird";
    QTest::newRow("read-only file") << "readonly" << "il file del database è di sola lettura"
                                    << "il file del database sul server, o la sua cartella, è di sola lettura";
    QTest::newRow("missing file") << "missing" << "il file del database non esiste" << "il file del database non esiste";
}

void TestConnection::brokenFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, local);
    QFETCH(QString, server);
    // The file is not created for "empty", "text" and "missing", so for these only what this test
    // writes is there.
    TestDatabase db;
    const QString file = db.filePath();
    if (damage == QLatin1String("empty")) {
        writeBytes(file, QByteArray());
    } else if (damage == QLatin1String("half")) {
        db.create();
        QFile f(file);
        // The created database cut to half its size, as a copy stopped midway.
        QVERIFY(f.resize(f.size() / 2));
    } else if (damage == QLatin1String("text")) {
        // Each line pair is 24 bytes; 400 of them give 9600 bytes of semicolon text, so the file
        // is neither empty nor a database.
        writeBytes(file, QByteArray("COGN;NOME\r\nROSSI;MARIO\r\n").repeated(400));
    } else if (damage == QLatin1String("readonly")) {
        db.create();
        // Read bits for owner, group and others, and no write bit.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    // The content as it was before opening, compared afterwards to show opening left it unchanged.
    const QByteArray before = damage == QLatin1String("missing") ? QByteArray() : [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // startsWith lets the message go on after the reason; the reason is picked by whether the test
    // reaches the database through the server.
    const QString message = openError(db.location());
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile aprire il database ") + db.location() + QStringLiteral(": ")
                                + (db.viaServer() ? server : local)),
             qPrintable(message));
    // Opening does not try to mend the file behind the operator's back.
    if (damage != QLatin1String("missing")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);
    } else {
        // Opening a missing file must not create it.
        QVERIFY(!QFile::exists(file));
    }
}

void TestConnection::readOnlyDisk()
{
    // Mounting needs root, so other users skip the test.
    if (geteuid() != 0)
        QSKIP("a read-only disk is made by mounting a tmpfs read-only, which needs root");
    TestDatabase db;
    db.create();
    const QString disk = db.dir.filePath(QStringLiteral("sola_lettura"));
    QVERIFY(QDir().mkpath(disk));
    // Succeeds only when mount ends within 10 seconds with a normal exit and code 0.
    const auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("mount"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=16m"),
              QStringLiteral("tmpfs"), disk}))
        QSKIP("this machine does not let the test mount a tmpfs");
    // Its destructor lazily unmounts when the test ends, whether it passes, fails or skips after
    // this point.
    struct Unmount
    {
        QString path;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path}); }
    } unmount{disk};
    // The mount's root gets the test folder's permissions.
    QFile::setPermissions(disk, QFile::permissions(db.dir.path()));
    const QString copy = disk + QStringLiteral("/TEST.FDB");
    // Copied while the disk can still be written, then remounted read-only.
    QVERIFY(QFile::copy(db.filePath(), copy));
    QVERIFY(run({QStringLiteral("-o"), QStringLiteral("remount,ro"), disk}));

    // Through the server the location is the server followed by a colon and the path.
    const QString location = db.viaServer() ? TestDatabase::serverFromEnvironment() + QLatin1Char(':') + copy : copy;
    const QString message = openError(location);
    const QString expected = db.viaServer()
        ? QStringLiteral("il file del database sul server, o la sua cartella, è di sola lettura")
        : QStringLiteral("il database si trova su un disco o in una cartella di sola lettura: "
                         "copialo in una cartella in cui si può scrivere");
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile aprire il database %1: %2").arg(location, expected)),
             qPrintable(message));
}

void TestConnection::fileHeldByAnotherProgram()
{
    TestDatabase db;
    db.create();
    // Another program on this computer opens the file with its own embedded engine.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVIA_TEST_HOLD_DB"), db.filePath());
    other.setProcessEnvironment(env);
    // The same test program, started with ORVIA_TEST_HOLD_DB set, runs the holding branch of main.
    other.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(other.waitForStarted());
    QVERIFY(other.waitForReadyRead(30000));
    // "aperto" is printed only after the child opened the file, so opening here meets a held file.
    QCOMPARE(other.readLine().trimmed(), QByteArray("aperto"));

    const QString message = openError(db.location());
    const QString expected = db.viaServer()
        ? QStringLiteral("il file del database è già aperto da un altro programma sul computer del server, "
                         "senza passare dal server Firebird: chiudilo")
        : QStringLiteral("il database è già aperto da un altro programma su questo computer: chiudilo, "
                         "oppure usa un server Firebird");
    // The reason is followed by " (", a detail in brackets.
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile aprire il database %1: %2 (").arg(db.location(), expected)),
             qPrintable(message));

    // Once the other program lets go, the file opens.
    other.closeWriteChannel();
    // Closing the child's input ends its read loop, so it exits with 0 and lets the file go.
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    // An empty message means the file opened.
    QCOMPARE(openError(db.location()), QString());
}

void TestConnection::serverGoneAway()
{
    const QString server = TestDatabase::serverFromEnvironment();
    if (server.isEmpty())
        QSKIP("needs a Firebird server");
    TestDatabase db;
    db.create();
    // The server is reached through a relay; cutting it is, for this connection, the
    // server going away while the operator works.
    auto relay = std::make_unique<TcpRelay>(serverPort(server));
    const QString host = server.section(QLatin1Char('/'), 0, 0);
    // With host "dbserver" and the relay on 40000 this gives "dbserver/40000:" followed by the
    // database path.
    const QString location = QStringLiteral("%1/%2:%3").arg(host).arg(relay->port()).arg(db.filePath());
    Connection c(QStringLiteral("prova"));
    c.setParams(location, AppConfig::dbUser(), AppConfig::dbPassword());
    c.connect();
    // WHERE 1 = 0 changes no row but still runs on the server, proving the connection works before
    // the cut.
    c.execSql(QStringLiteral("UPDATE ISC SET NOTE = 'prima' WHERE 1 = 0"));

    relay->cut();
    try {
        c.execSql(QStringLiteral("UPDATE ISC SET NOTE = 'dopo' WHERE 1 = 0"));
        QFAIL("a statement on a connection whose server went away succeeded");
    } catch (const DbError &e) {
        // The failed statement reports a lost connection, not another kind of error.
        QCOMPARE(e.kind(), DbError::Kind::LostConnection);
        QVERIFY2(e.message().startsWith(QStringLiteral("La connessione al database si è interrotta: il server non "
                                                       "risponde più o la rete è caduta (")),
                 qPrintable(e.message()));
    }

    // Opening again while it is still away.
    const QString message = openError(location);
    // A new open through the cut relay is reported as a server that does not answer.
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile aprire il database %1: il server del database non risponde (")
                                    .arg(location)),
             qPrintable(message));
}

void TestConnection::serverNotListening()
{
    const int port = TestNet::closedPort();
    const QString location = QStringLiteral("127.0.0.1/%1:/var/db/ORVIADEMO.FDB").arg(port);
    const QString message = openError(location);
    // Nothing answering on the port gives the same reason as a server gone away.
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile aprire il database %1: il server del database non risponde (")
                                    .arg(location)),
             qPrintable(message));
}

int main(int argc, char **argv)
{
    // The other program of fileHeldByAnotherProgram: opens the file, says so, and keeps
    // it open until its input closes.
    if (qEnvironmentVariableIsSet("ORVIA_TEST_HOLD_DB")) {
        QCoreApplication app(argc, argv);
        // Its own connection, which stays open for as long as this branch runs.
        Connection c(QStringLiteral("altro"));
        c.setParams(qEnvironmentVariable("ORVIA_TEST_HOLD_DB"), AppConfig::dbUser(), AppConfig::dbPassword());
        try {
            c.connect();
        } catch (const DbError &e) {
            // On failure the reason goes to standard error and the exit code is 1, and "aperto" is
            // never printed.
            fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        printf("aperto\n");
        // Flushed at once: output to a pipe is buffered, and the parent waits for this line.
        fflush(stdout);
        char buffer[64];
        // Reads until the parent closes the input; the file stays open all that time.
        while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestConnection suite;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&suite, argc, argv);
}

#include "tst_connection_db.moc"
