// The other connections to the member database, counted and closed from the tools menu,
// and what happens when the program's own connection breaks while the operator works.
#include "ui/main/TfMain.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/Tdm.h"

namespace {

const QString kCaptionCheck = QStringLiteral("Orvia Nova: controllo connessione");
const QString kStillClosed = QStringLiteral("La connessione al database è ancora chiusa.");
const QString kStatusBroken = QStringLiteral("Connessione remota interrotta");
const QString kStatusOpen = QStringLiteral("Connessione remota aperta su .../ORVIADEMO");
const QString kStatusClosed = QStringLiteral("Connessione remota chiusa");

} // namespace

void TfMain::attachConnection()
{
    dm->Conn.onRecover = [this](const DbError &error) { return ConnRecover(error); };
    dm->Conn.onRestored = [this] { ConnRestored(); };
    connect(&dm->Conn, &Connection::recoveryEnded, this, [this] { connRecoveryEnded(); });
    // The rest of a member view is read between events, where no handler is there to catch.
    connect(&dm->ISC, &Dataset::fetchFailed, this, guarded([](const QString &message) { throw DbError(message); }));
    // Back from off line by "Ricarica" or by a recovery.
    connect(&dm->Conn, &Connection::backOnline, this, [this] {
        if (isLoggedIn())
            setStatusText(1, kStatusOpen);
    });
}

bool TfMain::connectionClosedWarning()
{
    if (dm->Conn.isConnected())
        return false;
    Dialogs::warn(kCaptionCheck, kStillClosed);
    return true;
}

void TfMain::CountOpenConnClick()
{
    if (connectionClosedWarning())
        return;
    // The server's own workers (cache writer, garbage collector) are attachments too, but
    // no operator's: only the user connections are counted.
    dm->FQ.open(QStringLiteral("SELECT * FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"));
    const int count = dm->FQ.recordCount();
    Dialogs::inform(QStringLiteral("Orvia Nova: conteggio connessioni attive"),
                    QStringLiteral("N° di connessioni precedenti aperte con il gestionale: ") + QString::number(count)
                        + kMsgBreak + kMsgBreak
                        + QStringLiteral("Nel conteggio sono escluse eventuali connessioni avvenute dopo questa."));
}

void TfMain::CloseAllConnClick()
{
    if (connectionClosedWarning())
        return;
    // The server leaves its own workers alone; every other copy of the program meets a
    // broken connection at its next command.
    dm->FQ.setSql(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    dm->FQ.execSql(dm->FQ.sql());
    Dialogs::inform(QStringLiteral("Orvia Nova: chiusura connessioni"),
                    QStringLiteral("Tutte le connessioni attive aperte con il gestionale (escluse quelle avvenute dopo "
                                   "questa) sono state chiuse.")
                        + kMsgBreak + kMsgBreak
                        + QStringLiteral("Se vuoi verificare il numero delle connessioni attive devi chiudere questa "
                                         "connessione, riaprila e utilizzare il comando *Mostra il n° di connessioni "
                                         "precedenti aperte dal gestionale...* del menu Strumenti."));
}

Connection::RecoverAction TfMain::ConnRecover(const DbError &)
{
    setStatusText(1, kStatusBroken);
    const Dialogs::Answer answer = Dialogs::ask(
        QStringLiteral("Orvia Nova: ripristino connessione"),
        QStringLiteral("La connessione al database si è interrotta. Vuoi connetterti nuovamente?"));
    return answer == Dialogs::Answer::Yes ? Connection::RecoverAction::Retry : Connection::RecoverAction::OfflineAbort;
}

void TfMain::connRecoveryEnded()
{
    setStatusText(1, dm->Conn.isConnected() ? kStatusOpen : kStatusClosed);
}

void TfMain::ConnRestored()
{
    Dialogs::inform(QStringLiteral("Orvia Nova: verifica connessione"),
                    QStringLiteral("La connessione è stata ripristinata."));
}
