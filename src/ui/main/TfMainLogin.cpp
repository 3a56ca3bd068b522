// The window's two states and the commands that move between them: first show, login,
// closing the connection, leaving the program, reload; also the window's close and resize.
#include "ui/main/TfMain.h"

#include "app/AppConfig.h"
#include "app/Dialogs.h"
#include "app/NetProbe.h"
#include "app/SilentAbort.h"
#include "app/TSettings.h"
#include "data/Tdm.h"
#include "ui/import/ImportTab.h"
#include "ui/db/DBGrid.h"
#include "ui/members/MembersTab.h"
#include "ui/schools/ClassesTab.h"
#include "ui/schools/SchoolsTab.h"
#include "ui/main/OrviaApplication.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString kCaptionLogin = QStringLiteral("Orvia Nova: connessione al database");
// Columns shown after login, by position in the member grid's column list:
// COGN, NOME, NDATA, CELL, EMAIL, SEDE, RUOLO, STATO in the design order.
const int kLoginColumns[] = {0, 1, 4, 12, 13, 16, 17, 23};

// A geometry saved on a bigger screen, or on one that is no longer attached, comes back
// whole on the screen at hand: the status bar at the window's foot is where the operator
// reads the connection's state.
QRect fitOnScreen(const QWidget &window, const QRect &saved)
{
    const QSize minimum = window.minimumSize();
    const QRect wanted(saved.topLeft(), saved.size().expandedTo(minimum));
    QScreen *screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = QGuiApplication::screenAt(wanted.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect area = screen->availableGeometry();
    // The title bar and borders lie outside the size given to resize(), yet inside the area.
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize size = wanted.size().boundedTo(area.size() - frame).expandedTo(minimum);
    const QSize outer = size + frame;
    const int x = std::max(area.left(), std::min(wanted.left(), area.left() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(wanted.top(), area.top() + area.height() - outer.height()));
    return QRect(QPoint(x, y), size);
}

} // namespace

// ------------------------------------------------------------------ window events

void TfMain::onShow(QShowEvent *event)
{
    GuardedEvents::onShow(event);
    if (!event->spontaneous())
        FormShow();
}

void TfMain::onClose(QCloseEvent *event)
{
    // The import would go on in a window nobody sees, the program ending only after it.
    if (m_importRunning) {
        event->ignore();
        Dialogs::warn(QStringLiteral("Orvia Nova: importazione in corso"),
                      QStringLiteral("Attendi la fine dell'importazione prima di chiudere il programma."));
        return;
    }
    // The copy's thread needs the program alive until it ends; a copy cut short is no copy.
    if (m_backupRunning) {
        event->ignore();
        Dialogs::warn(QStringLiteral("Orvia Nova: copia di sicurezza in corso"),
                      QStringLiteral("Attendi la fine della copia di sicurezza prima di chiudere il programma."));
        return;
    }
    if (m_correctionRunning) {
        event->ignore();
        Dialogs::warn(QStringLiteral("Orvia Nova: aggiornamento in corso"),
                      QStringLiteral("Attendi la fine dell'aggiornamento degli iscritti prima di chiudere il programma."));
        return;
    }
    // A geometry that cannot be saved keeps the window open (the error ignores the event):
    // the operator is told why.
    FormClose();
    event->accept();
}

void TfMain::onResize(QResizeEvent *event)
{
    GuardedEvents::onResize(event);
    FormResize();
}

void TfMain::FormShow()
{
    if (Settings) {
        Settings->applyMainGeometry = [this](int top, int left, int width, int height) {
            // Zeros fall to the minimum size.
            const QRect r = fitOnScreen(*this, QRect(left, top, width, height));
            move(r.topLeft());
            resize(r.size());
        };
        for (int i = 0; i < 4; ++i)
            Settings->LoadFormPosMain(i);
    }
    attachTabs();
    if (dm) {
        dm->Conn.disconnect();
        dm->Conn.clearParams();
    }
    PanelLogin->show();
    PageControl->setCurrentIndex(0);
    Chiudiconnessione1->setEnabled(false);
    CopiaSicurezza->setEnabled(false);
    bAccedi->setFocus();
}

void TfMain::FormClose()
{
    if (!Settings)
        return;
    const QPoint at = pos();
    Settings->SaveFormPosMain(0, at.y());
    Settings->SaveFormPosMain(1, at.x());
    Settings->SaveFormPosMain(2, width());
    Settings->SaveFormPosMain(3, height());
}

void TfMain::FormResize()
{
    // Centred across, a fifth of the way down.
    FloatPanel->move(width() / 2 - kLoginBoxWidth / 2 - 8, height() / 5);
}

// ------------------------------------------------------------------ login

bool TfMain::InternetRaggiungibile()
{
    const QString target = AppConfig::probeTarget();
    return target.isEmpty() || NetProbe::reachable(target, 2000);
}

void TfMain::bAccediClick()
{
    if (!InternetRaggiungibile()) {
        Dialogs::warn(QStringLiteral("Orvia Nova: verifica connessione internet"),
                      QStringLiteral("La connessione internet non è attiva o il server è bloccato.") + kMsgBreak
                          + QStringLiteral("Prova a controllare la tua connessione e riprova.") + kMsgBreak
                          + QStringLiteral("Se la tua connessione è attiva ma non riesci ad accedere chiamaci "
                                           "per un controllo del server."));
        return;
    }
    if (eUSN->text().isEmpty() || ePSW->text().isEmpty()) {
        Dialogs::warn(kCaptionLogin, QStringLiteral("Inserisci le tue credenziali in entrambi i campi."));
        throw SilentAbort{};
    }

    // The system's Firebird client is used: there is no client library to point at.
    dm->setMemberDatabase(AppConfig::memberDatabase());
    dm->Conn.connect();
    dm->UTN.open(QStringLiteral("SELECT * FROM UTN WHERE USN = :USN AND PSW = :PSW"),
                 {{QStringLiteral("USN"), eUSN->text()}, {QStringLiteral("PSW"), ePSW->text()}});

    if (!dm->Conn.isConnected() || dm->UTN.recordCount() < 1) {
        Dialogs::warn(kCaptionLogin, QStringLiteral("Impossibile accedere al database: credenziali errate"));
        dm->Conn.disconnect();
        setStatusText(1, QStringLiteral("Connessione remota chiusa"));
        eUSN->clear();
        ePSW->clear();
        return;
    }

    openMemberView(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    // With their stored statements: a session before may have left others in place.
    dm->SCU.open(dm->SCU.storedSql());
    dm->CLA.open(dm->CLA.storedSql());
    ContaScuole();
    ContaClassi();

    PanelLogin->hide();
    PageControl->show(); // the page on top runs its own "shown" handler
    PanelSQL->show();
    PanelConn->show();

    Chiudiconnessione1->setEnabled(true);
    CopiaSicurezza->setEnabled(true);
    setStatusText(1, QStringLiteral("Connessione aperta su.../ORVIA NOVA 3 DEMO"));

    Tab1->DBGridISC->hideAllColumns();
    for (int position : kLoginColumns)
        Tab1->DBGridISC->setColumnVisibleAt(position, true);
    Tab1->bAutoSizeDBGridISC->click();
    ContaIscritti();
    LabelSelezione->setText(QStringLiteral("TUTTI (compresi i nascosti)"));
    AvvisoCopiaSicurezza();
}

void TfMain::ePSWKeyPress()
{
    bAccediClick();
}

bool TfMain::isLoggedIn() const
{
    return PanelLogin->isHidden();
}

// ------------------------------------------------------------------ closing and leaving

void TfMain::bCloseConnClick()
{
    eUSN->setText(QStringLiteral("admin"));
    ePSW->setText(QStringLiteral("wisp"));
    setStatusText(1, QStringLiteral("Connessione chiusa"));
    setStatusText(2, QString());
    if (dm)
        dm->Conn.disconnect();
    PanelLogin->show();
    PageControl->hide();
    PageControl->setCurrentIndex(0);
    LabelNumIscritti->setText(QStringLiteral("..."));
    PanelConn->hide();
    PanelSQL->hide();
    Chiudiconnessione1->setEnabled(false);
    CopiaSicurezza->setEnabled(false);
    Tab5->ResetImportPage();
    resetMemberViews();
    Tab3->ResetSchoolsTab();
    Tab4->ResetClassesTab();
}

void TfMain::Chiudiconnessione1Click()
{
    bCloseConn->click();
}

void TfMain::Esci1Click()
{
    bCloseConnClick();
    endProgram();
}

void TfMain::Forzachiusuraprogramma1Click()
{
    if (Dialogs::ask(QStringLiteral("Orvia Nova: conferma chiusura programma"),
                     QStringLiteral("Forzare la chiusura del programma?"))
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    endProgram();
}

void TfMain::bCloseConn3Click()
{
    endProgram();
}

void TfMain::bApplicaClick()
{
    // The datasets keep their rows across the new connection.
    dm->Conn.goOffline();
    dm->Conn.connect();
}

void TfMain::ApplicationEventsException(const std::exception &error)
{
    OrviaApplication::ApplicationEventsException(error);
}
