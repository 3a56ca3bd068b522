// The other connections to the member database, counted and closed from the tools menu, and
// the program's own connection lost while the operator works: the question, going off line
// with the rows kept, reconnecting and repeating the command, and saves the loss interrupted.
#include "app/AppConfig.h"
#include "app/SilentAbort.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"
#include "support/TcpRelay.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"

#include <QAbstractItemView>
#include <QtTest>

#include <memory>

namespace {

const QString kStillClosed = QStringLiteral("La connessione al database è ancora chiusa.");
const QString kQuestionCaption = QStringLiteral("Orvia Nova: ripristino connessione");
const QString kQuestion = QStringLiteral("La connessione al database si è interrotta. Vuoi connetterti nuovamente?");
const QString kRestored = QStringLiteral("La connessione è stata ripristinata.");
const QString kStatusOpen = QStringLiteral("Connessione remota aperta su .../ORVIADEMO");
const QString kStatusClosed = QStringLiteral("Connessione remota chiusa");

QString countText(int n)
{
    return QStringLiteral("N° di connessioni precedenti aperte con il gestionale: %1\n\r\n\r"
                          "Nel conteggio sono escluse eventuali connessioni avvenute dopo questa.")
        .arg(n);
}

const QString kClosedText = QStringLiteral(
    "Tutte le connessioni attive aperte con il gestionale (escluse quelle avvenute dopo questa) sono state chiuse."
    "\n\r\n\rSe vuoi verificare il numero delle connessioni attive devi chiudere questa connessione, riaprila e "
    "utilizzare il comando *Mostra il n° di connessioni precedenti aperte dal gestionale...* del menu Strumenti.");

quint16 serverPort(const QString &server)
{
    const int slash = server.indexOf(QLatin1Char('/'));
    return slash < 0 ? 3050 : quint16(server.mid(slash + 1).toUInt());
}

} // namespace

class TestConnRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void administrationWhileLoggedOut();
    void countAndCloseOtherConnections();
    void lostConnection_data();
    void lostConnection();
    void reconnectionThatFails();
    void savesInterruptedByTheLoss_data();
    void savesInterruptedByTheLoss();
    void commitInterruptedByTheLoss();
    void committedMemberSurvivesServerRestart();

private:
    // Opens the window on the test database, through a relay when the suite runs on a server.
    void openWindow();
    bool viaRelay() const { return bool(m_relay); }
    // Ends the program's own attachment from another connection, as another copy of the
    // program closing every connection but its own would.
    void killOwnAttachment();
    QList<ScriptedDialogs::Shown> shownWith(const QString &text) const;
    int viewCount(const QString &sql);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TcpRelay> m_relay;
    std::unique_ptr<MemberWindow> m_win;
    int m_members = 0;
};

void TestConnRecovery::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->create(40);
    m_members = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC")).toInt();
    QVERIFY(m_members > 0);
}

void TestConnRecovery::init()
{
    QTest::failOnWarning(QRegularExpression(QLatin1String(OrviaApplication::kEscapedWarning)));
}

void TestConnRecovery::cleanup()
{
    m_win.reset();
    m_relay.reset();
}

void TestConnRecovery::openWindow()
{
    QString location = m_db->location();
    if (m_db->viaServer()) {
        const QString server = TestDatabase::serverFromEnvironment();
        m_relay = std::make_unique<TcpRelay>(serverPort(server));
        location = QStringLiteral("%1/%2:%3").arg(server.section(QLatin1Char('/'), 0, 0)).arg(m_relay->port()).arg(m_db->filePath());
    }
    m_win = std::make_unique<MemberWindow>(location);
}

void TestConnRecovery::killOwnAttachment()
{
    dm->FQ.open(QStringLiteral("SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE"));
    const QString id = dm->FQ.value(QStringLiteral("ID")).toString();
    QVERIFY(!id.isEmpty());
    // Only the attachment this test made, on its own database file.
    m_db->exec({QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(id)});
}

QList<ScriptedDialogs::Shown> TestConnRecovery::shownWith(const QString &text) const
{
    QList<ScriptedDialogs::Shown> found;
    for (const ScriptedDialogs::Shown &s : std::as_const(m_win->dialogs().shown))
        if (s.text == text)
            found << s;
    return found;
}

int TestConnRecovery::viewCount(const QString &sql)
{
    return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql)).toInt();
}

void TestConnRecovery::administrationWhileLoggedOut()
{
    openWindow();
    ScriptedDialogs &dialogs = m_win->dialogs();
    for (const QString &command : {QStringLiteral("CountOpenConn"), QStringLiteral("CloseAllConn")}) {
        dialogs.clear();
        QVERIFY(m_win->op().trigger(command));
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.last().caption, QStringLiteral("Orvia Nova: controllo connessione"));
        QCOMPARE(dialogs.last().text, kStillClosed);
        QCOMPARE(dialogs.last().icon, Dialogs::Icon::Warning);
    }
    // After "Chiudi" as well.
    QVERIFY(m_win->logIn());
    QVERIFY(m_win->op().click(QStringLiteral("bCloseConn")));
    dialogs.clear();
    QVERIFY(m_win->op().trigger(QStringLiteral("CountOpenConn")));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.last().text, kStillClosed);
}

void TestConnRecovery::countAndCloseOtherConnections()
{
    openWindow();
    QVERIFY(m_win->logIn());
    ScriptedDialogs &dialogs = m_win->dialogs();
    auto count = [&] {
        dialogs.clear();
        if (!m_win->op().trigger(QStringLiteral("CountOpenConn")) || dialogs.shown.size() != 1)
            return QString();
        return dialogs.last().text;
    };

    // Only the program's own connection: the server's workers are no operator's.
    QCOMPARE(count(), countText(1));
    QCOMPARE(dialogs.last().caption, QStringLiteral("Orvia Nova: conteggio connessioni attive"));
    QCOMPARE(dialogs.last().icon, Dialogs::Icon::Information);

    Connection other(QStringLiteral("altro"));
    other.setParams(m_db->location(), AppConfig::dbUser(), AppConfig::dbPassword());
    other.connect();
    QCOMPARE(count(), countText(2));

    dialogs.clear();
    QVERIFY(m_win->op().trigger(QStringLiteral("CloseAllConn")));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.last().caption, QStringLiteral("Orvia Nova: chiusura connessioni"));
    QCOMPARE(dialogs.last().text, kClosedText);
    QCOMPARE(dialogs.last().icon, Dialogs::Icon::Information);
    // The other copy meets a broken connection at its next statement.
    try {
        other.execSql(QStringLiteral("UPDATE ISC SET NOTE = NOTE WHERE 1 = 0"));
        QFAIL("the closed connection still worked");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::LostConnection);
    }
    QCOMPARE(count(), countText(1));

    // None left to close: still the same success.
    dialogs.clear();
    QVERIFY(m_win->op().trigger(QStringLiteral("CloseAllConn")));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.last().text, kClosedText);
    QVERIFY(dm->Conn.isConnected());
}

void TestConnRecovery::lostConnection_data()
{
    QTest::addColumn<bool>("cutLink");
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("attachment ended, No") << false << false;
    QTest::newRow("attachment ended, Sì") << false << true;
    QTest::newRow("link cut, No") << true << false;
    QTest::newRow("link cut, Sì") << true << true;
}

void TestConnRecovery::lostConnection()
{
    QFETCH(bool, cutLink);
    QFETCH(bool, reconnect);
    openWindow();
    if (cutLink && !viaRelay())
        QSKIP("needs a Firebird server");
    QVERIFY(m_win->logIn());
    ScriptedDialogs &dialogs = m_win->dialogs();
    QCOMPARE(dm->ISC.recordCount(), m_members);

    if (cutLink) {
        m_relay->cut();
        m_relay->resume(); // the server is reachable again, but this link is gone
    } else {
        killOwnAttachment();
    }
    dialogs.clear();
    QStringList statusWhenAsked;
    dialogs.onShow = [&](const ScriptedDialogs::Shown &) { statusWhenAsked << m_win->win().statusText(1); };
    dialogs.answer(reconnect ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QVERIFY(m_win->op().click(QStringLiteral("Radio2"))); // "ISCRITTI" reopens the member grid

    QVERIFY(dialogs.shown.size() >= 1);
    QCOMPARE(dialogs.shown.first().caption, kQuestionCaption);
    QCOMPARE(dialogs.shown.first().text, kQuestion);
    QCOMPARE(dialogs.shown.first().icon, Dialogs::Icon::Question);
    QCOMPARE(dialogs.shown.first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(statusWhenAsked.first(), QStringLiteral("Connessione remota interrotta"));

    if (!reconnect) {
        // Off line: the grid keeps its rows, nothing more is said.
        QCOMPARE(dialogs.shown.size(), 1);
        QVERIFY(!dm->Conn.isConnected());
        QVERIFY(dm->Conn.isOffline());
        QCOMPARE(m_win->win().statusText(1), kStatusClosed);
        QCOMPARE(dm->ISC.recordCount(), m_members);
        QCOMPARE(m_win->op().find<QAbstractItemView>(QStringLiteral("DBGridISC"))->model()->rowCount(), m_members);
        QVERIFY(dm->SCU.isActive() && dm->SCU.recordCount() > 0);

        // "Ricarica" brings it back.
        dialogs.clear();
        QVERIFY(m_win->op().click(QStringLiteral("bApplica")));
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(dm->Conn.isConnected());
        QCOMPARE(m_win->win().statusText(1), kStatusOpen);
        QCOMPARE(dm->ISC.recordCount(), m_members);
        QVERIFY(m_win->op().click(QStringLiteral("Radio3")));
        QVERIFY(dialogs.shown.isEmpty());
        return;
    }
    // Reconnected, the view opened on the new connection, said once.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(shownWith(kRestored).size(), 1);
    QCOMPARE(dialogs.last().caption, QStringLiteral("Orvia Nova: verifica connessione"));
    QCOMPARE(dialogs.last().icon, Dialogs::Icon::Information);
    QVERIFY(dm->Conn.isConnected());
    QCOMPARE(m_win->win().statusText(1), kStatusOpen);
    const int members = viewCount(MemberViews::radioViews().at(1).sql);
    QCOMPARE(dm->ISC.recordCount(), members);
    QCOMPARE(m_win->count(), members);

    // The next commands just work.
    dialogs.clear();
    QVERIFY(m_win->op().click(QStringLiteral("Radio1")));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestConnRecovery::reconnectionThatFails()
{
    openWindow();
    if (!viaRelay())
        QSKIP("needs a Firebird server");
    QVERIFY(m_win->logIn());
    ScriptedDialogs &dialogs = m_win->dialogs();
    m_relay->cut(); // and it stays away
    dialogs.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    QVERIFY(m_win->op().click(QStringLiteral("Radio2")));
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.first().text, kQuestion);
    // The driver's failure, in the operator's words, on the error display.
    QCOMPARE(dialogs.last().caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY2(dialogs.last().text.contains(QStringLiteral("il server del database non risponde")),
             qPrintable(dialogs.last().text));
    QCOMPARE(m_win->win().statusText(1), kStatusClosed);
    QCOMPARE(dm->ISC.recordCount(), m_members);

    // Back, the question again: a second loss in one command is not asked twice.
    m_relay->resume();
    dialogs.clear();
    QVERIFY(m_win->op().click(QStringLiteral("bApplica")));
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(m_win->win().statusText(1), kStatusOpen);
}

void TestConnRecovery::savesInterruptedByTheLoss_data()
{
    QTest::addColumn<bool>("commitRoutine");
    QTest::addColumn<bool>("reconnect");
    QTest::newRow("commit routine, Sì") << true << true;
    QTest::newRow("commit routine, No") << true << false;
    QTest::newRow("post, Sì") << false << true;
    QTest::newRow("post, No") << false << false;
}

void TestConnRecovery::savesInterruptedByTheLoss()
{
    QFETCH(bool, commitRoutine);
    QFETCH(bool, reconnect);
    openWindow();
    QVERIFY(m_win->logIn());
    ScriptedDialogs &dialogs = m_win->dialogs();
    Dataset &isc = dm->ISC;
    isc.setCurrentRow(3);
    const QVariant id = isc.value(QStringLiteral("ID"));
    const QString note = QStringLiteral("scritta dopo il guasto %1%2").arg(int(commitRoutine)).arg(int(reconnect));
    auto stored = [&] {
        return m_db->scalar(QStringLiteral("SELECT NOTE FROM ISC WHERE ID = %1").arg(id.toInt())).toString();
    };

    killOwnAttachment();
    dialogs.clear();
    dialogs.answer(reconnect ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    isc.edit();
    isc.setValue(QStringLiteral("NOTE"), note);
    OrviaApplication::run([&] {
        if (commitRoutine)
            dm->CommitISC();
        else
            isc.post();
    });
    QCOMPARE(dialogs.shown.first().text, kQuestion);
    if (reconnect) {
        // Nothing was committed on the lost connection: written again on the new one.
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(shownWith(kRestored).size(), 1);
        QCOMPARE(stored(), note);
        QCOMPARE(isc.state(), Dataset::State::Browse);
        QCOMPARE(isc.value(QStringLiteral("NOTE")).toString(), note);
        QVERIFY(!isc.updatesPending());
        return;
    }
    // Off line: not saved, but still on screen, unsaved, and saved once the link is back.
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(stored() != note);
    QCOMPARE(isc.state(), Dataset::State::Edit);
    QCOMPARE(isc.value(QStringLiteral("NOTE")).toString(), note);
    QCOMPARE(isc.value(QStringLiteral("ID")), id);
    QCOMPARE(m_win->win().statusText(1), kStatusClosed);
    QVERIFY(m_win->op().click(QStringLiteral("bApplica")));
    OrviaApplication::run([&] { commitRoutine ? dm->CommitISC() : isc.post(); });
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(stored(), note);
    QCOMPARE(isc.state(), Dataset::State::Browse);
}

void TestConnRecovery::commitInterruptedByTheLoss()
{
    openWindow();
    QVERIFY(m_win->logIn());
    ScriptedDialogs &dialogs = m_win->dialogs();
    // The link broke while the server was answering a commit: whether it committed is unknown.
    int runs = 0;
    dialogs.answer(Dialogs::Answer::Yes);
    OrviaApplication::run([&] {
        dm->Conn.guarded([&] {
            ++runs;
            throw DbError(QStringLiteral("La connessione al database si è interrotta"), DbError::Kind::LostConnection, 0,
                          true);
        });
    });
    // Reconnected, not run again: the operator is told to look and save again.
    QCOMPARE(runs, 1);
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown.at(0).text, kQuestion);
    QCOMPARE(dialogs.shown.at(1).text, kRestored);
    QCOMPARE(dialogs.shown.at(2).caption, QStringLiteral("OrviaDemo_portable"));
    QCOMPARE(dialogs.shown.at(2).text, Connection::kUncertainSaveMessage);
    QVERIFY(dm->Conn.isConnected());

    // A command that meets a broken link again on the new connection is asked about once.
    runs = 0;
    dialogs.clear();
    dialogs.answer(Dialogs::Answer::Yes);
    OrviaApplication::run([&] {
        dm->Conn.guarded([&] {
            ++runs;
            throw DbError::fromEngine(QStringLiteral("Error writing data to the connection."), -902, {});
        });
    });
    QCOMPARE(runs, 2);
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown.at(0).text, kQuestion);
    QCOMPARE(dialogs.shown.at(1).text, kRestored);
    QVERIFY2(dialogs.shown.at(2).text.startsWith(QStringLiteral("La connessione al database si è interrotta")),
             qPrintable(dialogs.shown.at(2).text));

    // Saved again when the first save had gone through after all: it finds the row as it
    // wanted it, which is no other operator's change.
    Dataset &isc = dm->ISC;
    isc.setCurrentRow(2);
    const int id = isc.value(QStringLiteral("ID")).toInt();
    isc.edit();
    isc.setValue(QStringLiteral("NOTE"), QStringLiteral("salvata due volte"));
    m_db->exec({QStringLiteral("UPDATE ISC SET NOTE = 'salvata due volte' WHERE ID = %1").arg(id)});
    dialogs.clear();
    OrviaApplication::run([&] { dm->CommitISC(); });
    QVERIFY2(dialogs.shown.isEmpty(), dialogs.shown.isEmpty() ? "" : qPrintable(dialogs.last().text));
    QCOMPARE(isc.state(), Dataset::State::Browse);
    QCOMPARE(isc.value(QStringLiteral("NOTE")).toString(), QStringLiteral("salvata due volte"));
}

void TestConnRecovery::committedMemberSurvivesServerRestart()
{
    openWindow();
    if (!viaRelay())
        QSKIP("needs a Firebird server");
    QVERIFY(m_win->logIn());
    ScriptedDialogs &dialogs = m_win->dialogs();
    Dataset &isc = dm->ISC;
    isc.setCurrentRow(1);
    const QVariant id = isc.value(QStringLiteral("ID"));
    isc.edit();
    isc.setValue(QStringLiteral("CELL"), QStringLiteral("3331234567"));
    OrviaApplication::run([&] { dm->CommitISC(); });
    QVERIFY(dialogs.shown.isEmpty());

    // The server goes away and comes back: every link to it is gone.
    m_relay->cut();
    m_relay->resume();
    dialogs.answer(Dialogs::Answer::Yes);
    OrviaApplication::run([&] { isc.refresh(); }); // the whole register, read again
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(shownWith(kRestored).size(), 1);
    QCOMPARE(isc.recordCount(), m_members);
    QVERIFY(isc.locate(QStringLiteral("ID"), id));
    QCOMPARE(isc.value(QStringLiteral("CELL")).toString(), QStringLiteral("3331234567"));
}

QTEST_MAIN(TestConnRecovery)
#include "tst_connrecovery_db.moc"
