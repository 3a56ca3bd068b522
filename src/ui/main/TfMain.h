#pragma once

#include <QMainWindow>

#include <exception>
#include <functional>

class ClassesTab;
class DBGrid;
class Dataset;
class ImportTab;
class MembersTab;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class RecordTab;
class SchoolsTab;

// The program's one window. Logged out it shows only the login box; a successful login
// reveals the connection bar, the filter bar and the five tabs.
//
// The data module is created after this window: nothing here touches `dm` before the
// window is first shown.
class TfMain : public QMainWindow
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
    QComboBox *cbCercaIscritto;
    QLineEdit *eCercaIscritto;
    QToolButton *bAzzeraCerca;
    QToolButton *bStampa;
    QToolButton *bEditReport;
    QPushButton *bApplica;

    // ---- filter bar
    QFrame *PanelSQL;
    QToolButton *bTogglecbOrdine;
    QCheckBox *cb1;
    QCheckBox *cb2;
    QCheckBox *cb3;
    QCheckBox *cb4;
    QPushButton *bEsegui;
    QToolButton *bSelezionaIscritti;
    QLabel *LabelNumIscritti;
    QLabel *LabelSelezione;
    QLabel *LabelPercentuale;

    // ---- tabs (and the controls of theirs that the whole window works with)
    QTabWidget *PageControl;
    MembersTab *Tab1;
    RecordTab *Tab2;
    SchoolsTab *Tab3;
    ClassesTab *Tab4;
    ImportTab *Tab5;
    DBGrid *DBGridISC;
    DBGrid *DBGridSCU;
    DBGrid *DBGridCLA;
    QPushButton *bAutoSizeDBGridISC;
    QDateTimeEdit *DataUltimaModifica;
    QLabel *LabelNumClassi;

    // ---- status bar: panel 1 the connection state, panel 2 free
    QStatusBar *StatusBar;
    QLabel *StatusPanel1;
    QLabel *StatusPanel2;
    void setStatusText(int panel, const QString &text);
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
    void CountOpenConnClick();
    void CloseAllConnClick();
    void CartellaPrincipaleClick();
    void CartellaOrvia6ReportClick();
    void AprilaguidadiOrviaNova1Click();
    void Marbeltonhomepage1Click();

    // ---- tabs shown
    void Tab1Show();
    void Tab2Show();
    void Tab3Show();
    void Tab4Show();

    // One TCP connection attempt to the configured target, at most 2 seconds; no target: true.
    bool InternetRaggiungibile();

    // ---- window-wide counts and column fitting
    void ContaIscritti();
    void ContaScuole();
    void ContaClassi();
    void AutoSizeDBGrid(DBGrid *grid);
    void bAutoSizeDBGridISCClick();
    void bAutoSizeDBGridClick(QObject *sender);

    // The program-wide error display.
    void ApplicationEventsException(const std::exception &error);

    bool isLoggedIn() const;

    // Every way out that does not close the window ends here; the window's close
    // handler does not run. Tests replace it to watch the program end.
    std::function<void()> endProgram;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void buildLoginPanel();
    void buildConnectionBar();
    void buildFilterBar();
    void buildPages();
    void buildStatusBar();
    void connectHandlers();
    void tabShown(int index);
    void countRows(Dataset &dataset, QLabel *label);
    void setMemberSearchEnabled(bool on);
};

// The program-wide instance.
extern TfMain *fMain;
