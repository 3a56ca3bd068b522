#pragma once

#include "data/Connection.h"
#include "ui/main/GuardedEvents.h"
#include "ui/main/TabHost.h"

#include <QMainWindow>
#include <QHash>
#include <QMenu>
#include <QPointer>

#include <exception>
#include <functional>

class ClassesTab;
class Dataset;
class DropDownComboBox;
class GiveWayBar;
class ImportTab;
class MembersTab;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class RecordTab;
class ReportCommands;
class SchoolsTab;
class SplitButton;

// The program's one window. Logged out it shows only the login box; a successful login
// reveals the connection bar, the filter bar and the five tabs.
//
// The window is a shell: the login box, the main menu, the connection bar, the filter bar
// and the status bar are its own; each tab owns its controls and their handlers and
// reaches the window through TabHost. The shell's handlers sit in one file per concern:
// TfMain.cpp builds the window, TfMainLogin.cpp the states, login and leaving,
// TfMainConnection.cpp the administration of the database's connections and the recovery
// of a lost one, TfMainCounts.cpp the window-wide counts and column fitting, TfMainViews.cpp the bars'
// member views with the paying-member percentages they show, TfMainSearch.cpp the member
// search, TfMainHelp.cpp the zoom keys, the entry boxes' colours and the help menu.
//
// The data module is created after this window: nothing here touches `dm` before the
// window is first shown, when the tabs are attached to it.
class TfMain : public GuardedEvents<QMainWindow>, public TabHost
{
    Q_OBJECT
public:
    explicit TfMain(QWidget *parent = nullptr);
    ~TfMain() override;

    static const QString kCaption;
    static constexpr int kLoginBoxWidth = 400;
    static constexpr int kLoginBoxHeight = 260;

    // ---- login box
    QFrame *PanelLogin;
    QFrame *FloatPanel;
    QLabel *PanelLabelLogin;
    QToolButton *bCloseConn3;
    QLabel *Label1;
    QLineEdit *eUSN;
    QLabel *Label2;
    QLineEdit *ePSW;
    QPushButton *bAccedi;
    QLabel *Image1;

    // ---- connection bar
    QFrame *PanelConn;
    QPushButton *bCloseConn;
    QRadioButton *Radio1;
    QRadioButton *Radio2;
    QRadioButton *Radio3;
    QRadioButton *Radio4;
    QRadioButton *Radio5;
    DropDownComboBox *cbCercaIscritto;
    QLineEdit *eCercaIscritto;
    QToolButton *bAzzeraCerca;
    SplitButton *bStampa;
    SplitButton *bEditReport;
    QPushButton *bApplica;

    // ---- filter bar
    QFrame *PanelSQL;
    QToolButton *bTogglecbOrdine;
    QCheckBox *cb1;
    QCheckBox *cb2;
    QCheckBox *cb3;
    QCheckBox *cb4;
    QPushButton *bEsegui;
    SplitButton *bSelezionaIscritti;
    QLabel *LabelNumIscritti;
    QLabel *LabelSelezione;
    QLabel *LabelPercentuale;
    // The view menu under "Seleziona", built once.
    QMenu *PopMenu;

    // ---- tabs
    QTabWidget *PageControl;
    MembersTab *Tab1;
    RecordTab *Tab2;
    SchoolsTab *Tab3;
    ClassesTab *Tab4;
    ImportTab *Tab5;

    // ---- status bar: panel 1 the connection state, panel 2 free
    QStatusBar *StatusBar;
    QLabel *StatusPanel1;
    QLabel *StatusPanel2;
    void setStatusText(int panel, const QString &text) override;
    QString statusText(int panel) const;

    // ---- main menu
    QMenu *MenuFile;
    QMenu *MenuStrumenti;
    QMenu *MenuEsplora;
    QMenu *MenuHelp;
    QAction *Chiudiconnessione1;
    QAction *Esci1;
    QAction *Forzachiusuraprogramma1;
    QAction *CountOpenConn;
    QAction *CloseAllConn;
    QAction *CopiaSicurezza;
    QAction *RipristinaCopia;
    QAction *CartellaPrincipale;
    QAction *CartellaOrvia6Report;
    QAction *AprilaguidadiOrviaNova1;
    QAction *Marbeltonhomepage1;

    // ---- window events
    void FormShow();
    void FormClose();  // throws when the geometry cannot be saved: the window then stays open
    void FormResize();

    // ---- commands
    void bAccediClick();
    void ePSWKeyPress();
    void bCloseConnClick();
    void Chiudiconnessione1Click();
    void Esci1Click();
    void Forzachiusuraprogramma1Click();
    void bCloseConn3Click();
    void bApplicaClick();
    // ---- connection administration and recovery (TfMainConnection.cpp)
    void CountOpenConnClick();
    void CloseAllConnClick();
    // The member connection broke: asks whether to reconnect.
    Connection::RecoverAction ConnRecover(const DbError &error);
    void ConnRestored();
    void CartellaPrincipaleClick();
    void CartellaOrvia6ReportClick();

    // ---- backup copies of the member database (TfMainBackup.cpp)
    void CopiaSicurezzaClick();
    void RipristinaCopiaClick();
    // At login: the free status panel says when the newest backup is a week old or missing.
    void AvvisoCopiaSicurezza();
    bool isBackupRunning() const { return m_backupRunning; }
    // Shows the step and percentage of a backup under way.
    QProgressBar *BackupProgress;

    // ---- reports (TfMainReports.cpp)
    void bStampaClick();
    void bEditReportClick();
    // 0: the program folder, 1: the report folder.
    void EsploraCartelleClick(int tag);
    ReportCommands *reports() const { return m_reports; }
    void AprilaguidadiOrviaNova1Click();
    void Marbeltonhomepage1Click();

    // One TCP connection attempt to the configured target, at most 2 seconds; no target: true.
    bool InternetRaggiungibile();

    // ---- member views (TfMainViews.cpp)
    void RadioClick();
    void bSelezionaIscrittiClick();
    void ShowTag(QAction *item);
    void bEseguiClick();
    void bTogglecbOrdineClick();
    void CalcolaPercentualePagantiInfanzia();
    void CalcolaPercentualePagantiPrimaria();
    void CalcolaPercentualePagantiSec1();
    void CalcolaPercentualePagantiSec2();

    // ---- member search (TfMainSearch.cpp)
    void eCercaIscrittoKeyUp();
    void cbCercaIscrittoClick();
    void cbCercaIscrittoDropDown();
    void bAzzeraCercaClick();

    // ---- keyboard zoom, entry boxes, help (TfMainHelp.cpp)
    void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Whether the machine can reach the web: one connection to the configured web target.
    bool InternetAttivo();

    // ---- window-wide routines (TabHost)
    void ContaIscritti() override;
    void ContaScuole() override;
    void ContaClassi() override;
    void AutoSizeDBGrid(DBGrid *grid) override;
    void setViewName(const QString &name) override;
    void setMemberSearchEnabled(bool on) override;
    void showPage(int index) override;
    void setImportRunning(bool running) override;
    void setCorrectionRunning(bool running) override;
    bool isImportRunning() const { return m_importRunning; }
    bool isCorrectionRunning() const { return m_correctionRunning; }
    void setContextMenu(QMenu *menu) override;

    // The program-wide error display.
    void ApplicationEventsException(const std::exception &error);

    bool isLoggedIn() const;

    // Every way out that does not close the window ends here; the window's close
    // handler does not run. Tests replace it to watch the program end.
    std::function<void()> endProgram;

protected:
    void onShow(QShowEvent *event) override;
    void onClose(QCloseEvent *event) override;
    void onResize(QResizeEvent *event) override;
    void onKeyRelease(QKeyEvent *event) override;
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildLoginPanel();
    void buildConnectionBar();
    void buildFilterBar();
    void buildPages();
    void buildStatusBar();
    void connectHandlers();
    void connectMemberHandlers();
    void attachTabs();
    // Only `page` stays reachable while a long run writes through the member view.
    void lockForRun(bool running, QWidget *page);
    void attachConnection();
    // After a recovery, whatever its end: the status bar says whether the link is there.
    void connRecoveryEnded();
    bool connectionClosedWarning();
    void countRows(Dataset &dataset, QLabel *label);
    // The count each label waits for while its list is still coming, one at most: a list
    // opened before the last one ended replaces the wait.
    QHash<QLabel *, QMetaObject::Connection> m_countsAfterFetch;
    void buildViewMenu();
    void openRadioView();
    // Opens a member view in slices: the grid shows its first rows at once.
    void openMemberView(const QString &sql);
    void calcolaPercentualePaganti(const QString &grado);
    // Opens the members whose tax code fails the check; a notice when not all fit.
    QString openTaxCodeView();
    void searchMembers();
    // A new session starts as the first one did: first radio, no search, no filter ticks.
    void resetMemberViews();

    ReportCommands *m_reports = nullptr;
    bool m_tabsAttached = false;
    bool m_importRunning = false;
    bool m_backupRunning = false;
    // Runs a backup or restore in its own thread with the window locked but painting.
    void runBackupWork(const std::function<void(const std::function<void(const QString &, qint64, qint64)> &)> &work);
    bool m_correctionRunning = false;
    GiveWayBar *m_connBarRoom = nullptr;
    GiveWayBar *m_sqlBarRoom = nullptr;
    QPointer<QMenu> m_contextMenu;
};

// The program-wide instance.
extern TfMain *fMain;
