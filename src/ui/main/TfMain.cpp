// The main window's layout: regions, login box, bars, tabs, menu and status bar.
// The states and commands are in TfMainLogin.cpp, counts and column fitting in TfMainCounts.cpp.
#include "ui/main/TfMain.h"

#include "app/Dialogs.h"
#include "app/TSettings.h"
#include "data/Tdm.h"
#include "ui/import/ImportTab.h"
#include "data/MemberSearch.h"
#include "data/MemberViews.h"
#include "ui/main/DropDownComboBox.h"
#include "ui/main/EntryBoxes.h"
#include "ui/main/GiveWayBar.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/reports/ReportCommands.h"
#include "ui/main/WrapLabel.h"
#include "ui/members/MembersTab.h"
#include "ui/record/RecordTab.h"
#include "ui/schools/ClassesTab.h"
#include "ui/schools/SchoolsTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Registers the resource bundle linked in from the static library, so the ":/" paths used below
// for the window icon, the logo and the exit button resolve. The constructor calls it before any
// of them is loaded.
static void initOrviaResources()
{
    // The images live in a static library: pull them in explicitly.
    Q_INIT_RESOURCE(resources);
}

// Set by the first TfMain constructed and cleared by that window's destructor. A second window
// leaves it pointing at the first.
TfMain *fMain = nullptr;

const QString TfMain::kCaption = QStringLiteral("ORVIA DEGLI INSEGNANTI DI ... (verrà inserita la tua provincia)");

using Look::named;

namespace {

// Password boxes show "*" for every character, as the operators are used to.
class StarPasswordStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Answers only the password-character hint, returning the code of '*'. Every other hint goes
    // to the wrapped base style, so the box otherwise looks as the application style draws it.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return int(QLatin1Char('*').unicode());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Tabs 40 pixels high.
class TallTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    // Keeps the base style's width plus 16 pixels of padding but forces the height to 40, whatever
    // the font. For example, a base hint of 120×24 becomes 136×40.
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        s.setHeight(40);
        s.setWidth(s.width() + 16);
        return s;
    }
};

// A tab widget whose tab bar is a TallTabBar. QTabWidget::setTabBar is protected, hence the
// subclass, and it has to run before any tab is added, which the constructor guarantees.
class PageControlWidget : public QTabWidget
{
public:
    explicit PageControlWidget(QWidget *parent)
        : QTabWidget(parent)
    {
        setTabBar(new TallTabBar(this));
    }
};

// Builds a fixed-height coloured strip holding an empty horizontal row layout with 6-pixel side
// margins and spacing. Callers fetch the row back through layout() and fill it, which is why they
// can cast it to QHBoxLayout.
QFrame *bar(QWidget *parent, const char *name, int height, const QColor &color)
{
    auto *f = named(new QFrame(parent), name);
    f->setFixedHeight(height);
    Look::fillBackground(f, color);
    auto *row = new QHBoxLayout(f);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(6);
    return f;
}

} // namespace

// Every region is built before the stack below adds them, since PanelConn, PanelSQL, PageControl
// and PanelLogin only exist once their build steps ran. The data module is not touched here; the
// tabs are bound to it later by attachTabs.
TfMain::TfMain(QWidget *parent)
    : GuardedEvents(parent)
{
    initOrviaResources();
    // Only the first window becomes the program-wide instance; later ones leave fMain as it is.
    if (!fMain)
        fMain = this;
    // The default way out leaves the event loop with exit code 0; tests may replace it to watch
    // the program end.
    endProgram = [] { QCoreApplication::exit(0); };

    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/orvia/logo.png")));
    setMinimumSize(600, 400);
    resize(1548, 1041);
    setFont(Look::tahoma(11));
    Look::fillBackground(this, Look::kLight3D);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto *stack = new QVBoxLayout(client);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    setCentralWidget(client);

    buildMenu();
    buildLoginPanel();
    buildConnectionBar();
    buildFilterBar();
    buildPages();
    buildStatusBar();

    // PageControl and PanelLogin both take stretch factor 1. While logged out PageControl is
    // hidden, so the login panel gets all the height left under the menu.
    stack->addWidget(PanelConn);
    stack->addWidget(PanelSQL);
    stack->addWidget(PageControl, 1);
    stack->addWidget(PanelLogin, 1);

    // The three logged-in regions start hidden, so a fresh window shows only the login panel.
    PanelConn->hide();
    PanelSQL->hide();
    PageControl->hide();

    // Built after the bars and tabs. ReportCommands takes the window as its parent and as a
    // reference, and it meets the data module only later, in attachTabs.
    buildViewMenu();
    m_reports = new ReportCommands(this, *this);
    // Runs once every region exists, so the entry boxes built above are all present when it is
    // handed the window.
    EntryBoxes::attachColorsToAll(this);
    // A right click where no control has a menu of its own opens the window's menu, if any.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // m_contextMenu is a QPointer, so nothing opens before a menu is set or after that menu has
    // been destroyed. The point arrives in window coordinates and is mapped to global ones for the
    // popup.
    connectHandler(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_contextMenu)
            Dialogs::current().popupMenu(m_contextMenu, mapToGlobal(at));
    });

    // Connected last, once every control the handlers refer to has been created.
    connectHandlers();
}

// Unhooks what may outlive the window: the settings' geometry callback, the global pointer when it
// points here, and the connection's callbacks.
TfMain::~TfMain()
{
    if (Settings)
        Settings->applyMainGeometry = nullptr;
    if (fMain == this)
        fMain = nullptr;
    // The data module outlives the window: its connection must not call back into it.
    if (m_tabsAttached && dm) {
        // Cleared only when the tabs were attached, because attachTabs is the point from which the
        // window works with dm. Without attachment there is nothing of this window's to remove.
        dm->Conn.onRecover = nullptr;
        dm->Conn.onRestored = nullptr;
    }
}

// Each action is created by its menu and given an object name. The close-connection and backup
// commands start disabled because there is no connection before login.
void TfMain::buildMenu()
{
    QMenuBar *menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu"));

    MenuFile = named(menu->addMenu(QStringLiteral("File")), "File1");
    Chiudiconnessione1 = named(MenuFile->addAction(QStringLiteral("Chiudi connessione")), "Chiudiconnessione1");
    Chiudiconnessione1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape));
    // Stays off until login; lockForRun also re-enables it only while logged in.
    Chiudiconnessione1->setEnabled(false);
    MenuFile->addSeparator();
    Esci1 = named(MenuFile->addAction(QStringLiteral("Esci")), "Esci1");
    Esci1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Forzachiusuraprogramma1 = named(MenuFile->addAction(QStringLiteral("Forza la chiusura programma")),
                                    "Forzachiusuraprogramma1");
    Forzachiusuraprogramma1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete));

    MenuStrumenti = named(menu->addMenu(QStringLiteral("Strumenti")), "Strumenti1");
    CopiaSicurezza = named(MenuStrumenti->addAction(QStringLiteral("Copia di sicurezza del database...")),
                           "CopiaSicurezza");
    CopiaSicurezza->setEnabled(false);
    RipristinaCopia = named(MenuStrumenti->addAction(QStringLiteral("Ripristina una copia di sicurezza...")),
                            "RipristinaCopia");
    MenuStrumenti->addSeparator();
    CountOpenConn = named(MenuStrumenti->addAction(
                              QStringLiteral("Mostra il n° di connessioni attive nei gestionali prima di quella corrente...")),
                          "CountOpenConn");
    CloseAllConn = named(MenuStrumenti->addAction(
                             QStringLiteral("Chiudi tutte le connessioni attive precedenti esclusa quella corrente")),
                         "CloseAllConn");

    MenuEsplora = named(menu->addMenu(QStringLiteral("Esplora")), "Esplora1");
    CartellaPrincipale = named(MenuEsplora->addAction(QStringLiteral("Cartella principale...")), "CartellaPrincipale");
    CartellaPrincipale->setShortcut(QKeySequence(Qt::Key_F4));
    CartellaOrvia6Report = named(MenuEsplora->addAction(QStringLiteral("Cartella locale dei report...")),
                                 "CartellaOrvia6Report");
    CartellaOrvia6Report->setShortcut(QKeySequence(Qt::Key_F5));

    MenuHelp = named(menu->addMenu(QStringLiteral("Help")), "Help1");
    AprilaguidadiOrviaNova1 = named(MenuHelp->addAction(QStringLiteral("Guida online a Orvia Nova 3...")),
                                    "AprilaguidadiOrviaNova1");
    Marbeltonhomepage1 = named(MenuHelp->addAction(QStringLiteral("Marbelton: home page...")), "Marbeltonhomepage1");
}

// The green panel fills the window while logged out. The login box inside it has a fixed 400×260
// size and no layout ties it to the panel, so FormResize must place it whenever the window changes
// size.
void TfMain::buildLoginPanel()
{
    PanelLogin = named(new QFrame(this), "PanelLogin");
    Look::fillBackground(PanelLogin, Look::kLoginGreen);

    // Placed by hand (FormResize), not by a layout.
    FloatPanel = named(new QFrame(PanelLogin), "FloatPanel");
    FloatPanel->setFixedSize(kLoginBoxWidth, kLoginBoxHeight);
    FloatPanel->setFrameShape(QFrame::Box);
    FloatPanel->setLineWidth(1);
    Look::fillBackground(FloatPanel, Look::kLight3D);

    PanelLabelLogin = named(new QLabel(QStringLiteral(" ORVIA NOVA DEMO | v.300.1 del 01/09/2026"), FloatPanel),
                            "PanelLabelLogin");
    PanelLabelLogin->setFixedHeight(30);
    PanelLabelLogin->setFont(Look::tahoma(15, true));
    Look::fillBackground(PanelLabelLogin, Look::kOrange);
    Look::setTextColor(PanelLabelLogin, Qt::white);
    // The layout sits inside the title label itself. Its stretch pushes the exit button to the
    // right edge, leaving a 4-pixel right margin.
    auto *titleRow = new QHBoxLayout(PanelLabelLogin);
    titleRow->setContentsMargins(0, 0, 4, 0);
    titleRow->addStretch(1);
    bCloseConn3 = named(new QToolButton(PanelLabelLogin), "bCloseConn3", QStringLiteral("Esci dal programma"));
    bCloseConn3->setIcon(QIcon(QStringLiteral(":/orvia/exit.png")));
    bCloseConn3->setIconSize(QSize(16, 16));
    bCloseConn3->setAutoRaise(true);
    // Without focus, Tab moves only between the two boxes and the login button, never onto the
    // exit button.
    bCloseConn3->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(bCloseConn3);

    Image1 = named(new QLabel(FloatPanel), "Image1");
    Image1->setPixmap(QPixmap(QStringLiteral(":/orvia/logo.png")));
    Image1->setFixedSize(128, 128);

    Label1 = named(new QLabel(QStringLiteral("Nome utente (admin)"), FloatPanel), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Password (wisp)"), FloatPanel), "Label2");
    for (QLabel *l : {Label1, Label2}) {
        Look::setTextColor(l, Look::kLabelOrange);
        Look::setBold(l);
    }
    eUSN = named(new QLineEdit(QStringLiteral("admin"), FloatPanel), "eUSN", QStringLiteral("Inserisci il nome utente"));
    // Both boxes accept at most 8 characters; a longer paste is cut to that length.
    eUSN->setMaxLength(8);
    ePSW = named(new QLineEdit(QStringLiteral("wisp"), FloatPanel), "ePSW", QStringLiteral("Inserisci la password"));
    ePSW->setMaxLength(8);
    // The proxy wraps a fresh instance of the current style, found by its name. It is parented to
    // the box because setStyle does not take ownership, so it is deleted together with the box,
    // and only this box uses it.
    auto *stars = new StarPasswordStyle(style()->name());
    stars->setParent(ePSW);
    ePSW->setStyle(stars);
    ePSW->setEchoMode(QLineEdit::Password);
    bAccedi = named(new QPushButton(QStringLiteral("Accedi"), FloatPanel), "bAccedi",
                    QStringLiteral("Effettua il login e apri la connessione al database"));
    // Enter on the focused button logs in, as on the operators' old window.
    bAccedi->setAutoDefault(true);
    bAccedi->setMinimumHeight(30);

    auto *box = new QVBoxLayout(FloatPanel);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    box->addWidget(PanelLabelLogin);
    auto *body = new QGridLayout;
    body->setContentsMargins(16, 16, 20, 16);
    body->setHorizontalSpacing(20);
    body->setVerticalSpacing(4);
    // The logo spans rows 0 to 4 of column 0. Row 4 is an empty 12-pixel gap before the button on
    // row 5, and row 6 takes the spare height, keeping the controls at the top of the box.
    body->addWidget(Image1, 0, 0, 5, 1, Qt::AlignTop);
    body->addWidget(Label1, 0, 1);
    body->addWidget(eUSN, 1, 1);
    body->addWidget(Label2, 2, 1);
    body->addWidget(ePSW, 3, 1);
    body->addWidget(bAccedi, 5, 1);
    body->setRowMinimumHeight(4, 12);
    body->setRowStretch(6, 1);
    box->addLayout(body, 1);
}

void TfMain::buildConnectionBar()
{
    PanelConn = bar(this, "PanelConn", 36, Look::kOrange);
    // The cast holds because bar() always installs a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(PanelConn->layout());
    // Tight enough for every control to show whole on a 1,024-pixel screen.
    row->setSpacing(4);

    bCloseConn = named(new QPushButton(QStringLiteral("Chiudi"), PanelConn), "bCloseConn");
    // radioViews must hold at least five entries. Each supplies the caption, object name and hint
    // of one radio, in order.
    const QVector<MemberViews::RadioView> &views = MemberViews::radioViews();
    // Pointers to the member fields, so the loop assigns Radio1 to Radio5 directly.
    QRadioButton **radios[] = {&Radio1, &Radio2, &Radio3, &Radio4, &Radio5};
    for (int i = 0; i < 5; ++i) {
        *radios[i] = named(new QRadioButton(views.at(i).caption, PanelConn), views.at(i).object, views.at(i).hint);
        Look::setBold(*radios[i]);
    }
    // The first view is the one a fresh window starts with.
    Radio1->setChecked(true);

    cbCercaIscritto = named(new DropDownComboBox(PanelConn), "cbCercaIscritto",
                            QStringLiteral("Seleziona il campo su cui cercare"));
    // Only the first search field is put in the box and selected. The width below is still
    // measured over every entry, so the box does not need to grow if more fields are listed later.
    cbCercaIscritto->addItem(MemberSearch::entries().first());
    cbCercaIscritto->setCurrentIndex(0);
    cbCercaIscritto->setPlaceholderText(QStringLiteral("* Seleziona campo *"));
    // Wide enough for the longest entry, arrow included.
    const QFontMetrics metrics(cbCercaIscritto->font());
    // Starts from the placeholder, then takes the widest entry. For example, a widest text of 150
    // pixels gives a minimum width of 186; the extra 36 leaves room for the arrow and the frame.
    int longest = metrics.horizontalAdvance(cbCercaIscritto->placeholderText());
    for (const QString &entry : MemberSearch::entries())
        longest = std::max(longest, metrics.horizontalAdvance(entry));
    cbCercaIscritto->setMinimumWidth(longest + 36);
    eCercaIscritto = named(new QLineEdit(PanelConn), "eCercaIscritto",
                           QStringLiteral("Inserisci testo da cercare su iscritti e campo selezionati. "
                                          "Cancella stringa per eliminare il filtro."));
    eCercaIscritto->setPlaceholderText(QStringLiteral("Cerca..."));
    // As wide as there is room for, between 100 and 200 pixels.
    eCercaIscritto->setMinimumWidth(100);
    // With stretch 1 in the row, the box takes spare width only up to 200 pixels.
    eCercaIscritto->setMaximumWidth(200);
    bAzzeraCerca = named(new QToolButton(PanelConn), "bAzzeraCerca",
                         QStringLiteral("Cancella il campo cerca e azzera il filtro sugli iscritti (non nascosti) selezionati"));
    bAzzeraCerca->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));

    bStampa = named(new SplitButton(QStringLiteral("Stampa"), PanelConn), "bStampa");
    bEditReport = named(new SplitButton(QStringLiteral("Modifica report"), PanelConn), "bEditReport");
    // Cast to QToolButton so that the initializer list has a single element type.
    for (QToolButton *b : {static_cast<QToolButton *>(bStampa), static_cast<QToolButton *>(bEditReport)})
        b->setMinimumHeight(26);
    bApplica = named(new QPushButton(QStringLiteral("Ricarica"), PanelConn), "bApplica",
                     QStringLiteral("Applica ora tutte le modifiche in corso anche sul database remoto"));

    row->addWidget(bCloseConn);
    row->addSpacing(6);
    for (QRadioButton *r : {Radio1, Radio2, Radio3, Radio4, Radio5})
        row->addWidget(r);
    row->addSpacing(6);
    row->addWidget(cbCercaIscritto);
    // The only stretched control in the row: it absorbs the extra width before the trailing
    // stretch, which has factor 0.
    row->addWidget(eCercaIscritto, 1);
    row->addWidget(bAzzeraCerca);
    row->addSpacing(6);
    row->addWidget(bStampa);
    row->addWidget(bEditReport);
    row->addWidget(bApplica);
    row->addStretch(0);

    // On a narrow window the less used commands give way to the views and the search, and
    // on the narrowest the search to the views.
    m_connBarRoom = new GiveWayBar(PanelConn);
    // The groups are added in the order they give way: first Ricarica, then Modifica report, then
    // Stampa, and last the whole search group of field, box and clear button, which goes together.
    m_connBarRoom->addGroup({bApplica});
    m_connBarRoom->addGroup({bEditReport});
    m_connBarRoom->addGroup({bStampa});
    m_connBarRoom->addGroup({cbCercaIscritto, eCercaIscritto, bAzzeraCerca});
}

void TfMain::buildFilterBar()
{
    PanelSQL = bar(this, "PanelSQL", 32, Look::kLightBlue);
    auto *row = static_cast<QHBoxLayout *>(PanelSQL->layout());

    bTogglecbOrdine = named(new QToolButton(PanelSQL), "bTogglecbOrdine",
                            QStringLiteral("Seleziona/deseleziona le 4 caselle di controllo per gli ordini di scuola"));
    bTogglecbOrdine->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // One hint is shared by the four school-order boxes.
    const QString orderHint = QStringLiteral("Seleziona uno o più ordini di scuola e fai clic su Applica");
    cb1 = named(new QCheckBox(QStringLiteral("INFANZIA"), PanelSQL), "cb1", orderHint);
    cb2 = named(new QCheckBox(QStringLiteral("PRIMARIA"), PanelSQL), "cb2", orderHint);
    cb3 = named(new QCheckBox(QStringLiteral("SEC. I GRADO"), PanelSQL), "cb3", orderHint);
    cb4 = named(new QCheckBox(QStringLiteral("SEC. II GRADO"), PanelSQL), "cb4", orderHint);
    bEsegui = named(new QPushButton(QStringLiteral("Esegui"), PanelSQL), "bEsegui",
                    QStringLiteral("Esegui il filtro per ordini di scuola"));
    bSelezionaIscritti = named(new SplitButton(QStringLiteral("Seleziona"), PanelSQL), "bSelezionaIscritti");

    // Filled by ContaIscritti and ContaScuole with the number of rows shown; "..." stays until the
    // first count.
    LabelNumIscritti = named(new QLabel(QStringLiteral("..."), PanelSQL), "LabelNumIscritti",
                             QStringLiteral("Numero di iscritti o scuole visualizzati in tabella"));
    LabelNumIscritti->setFont(Look::tahoma(13, true));
    Look::setTextColor(LabelNumIscritti, Look::kYellow);
    LabelNumIscritti->setMinimumWidth(40);
    // The names of the views and the percentages may take two lines rather than be cut.
    LabelSelezione = named(new WrapLabel(QStringLiteral("..."), PanelSQL), "LabelSelezione",
                           QStringLiteral("Nome del filtro iscritti o scuole attivo"));
    Look::setBold(LabelSelezione);
    LabelPercentuale = named(new WrapLabel(QStringLiteral("."), PanelSQL), "LabelPercentuale",
                             QStringLiteral("Percentuali paganti"));

    row->addWidget(bTogglecbOrdine);
    for (QCheckBox *c : {cb1, cb2, cb3, cb4})
        row->addWidget(c);
    row->addWidget(bEsegui);
    row->addSpacing(6);
    row->addWidget(bSelezionaIscritti);
    row->addSpacing(10);
    row->addWidget(LabelNumIscritti);
    row->addSpacing(6);
    row->addWidget(LabelSelezione);
    row->addSpacing(10);
    row->addWidget(LabelPercentuale);
    // The stretch keeps every control packed to the left, however wide the window is.
    row->addStretch(1);

    // The school-order filter is the first to give way on a narrow window.
    m_sqlBarRoom = new GiveWayBar(PanelSQL);
    // A single group: the order filter and its Esegui button give way together, never in part.
    m_sqlBarRoom->addGroup({bTogglecbOrdine, cb1, cb2, cb3, cb4, bEsegui});
}

// The order of addTab is the index that showPage receives: 0 members, 1 record form, 2 schools, 3
// classes, 4 import. The tabs are created unattached, so their handlers stay unconnected until
// attachTabs.
void TfMain::buildPages()
{
    PageControl = new PageControlWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    Tab1 = new MembersTab(PageControl);
    Tab2 = new RecordTab(PageControl);
    Tab3 = new SchoolsTab(PageControl);
    Tab4 = new ClassesTab(PageControl);
    Tab5 = new ImportTab(PageControl);
    PageControl->addTab(Tab1, QStringLiteral("1. Tabella iscritti"));
    PageControl->addTab(Tab2, QStringLiteral("2. Scheda iscritto"));
    PageControl->addTab(Tab3, QStringLiteral("3. Scuole"));
    PageControl->addTab(Tab4, QStringLiteral("4. Classi di concorso"));
    PageControl->addTab(Tab5, QStringLiteral("5. Importazione dati"));
}

// If dm does not exist yet, it returns without setting the flag, so a later call tries again. The
// connection and the reports are bound before the tabs, which are then attached in index order.
void TfMain::attachTabs()
{
    // Once, when the data module exists: it is created after the window.
    if (m_tabsAttached || !dm)
        return;
    m_tabsAttached = true;
    attachConnection();
    m_reports->attach(*dm);
    Tab1->attach(*this, *dm);
    Tab2->attach(*this, *dm);
    Tab3->attach(*this, *dm);
    Tab4->attach(*this, *dm);
    Tab5->attach(*this, *dm);
}

void TfMain::showPage(int index)
{
    PageControl->setCurrentIndex(index);
}

// The flag is recorded before locking, so isImportRunning already reads true while the lock is
// applied.
void TfMain::setImportRunning(bool running)
{
    m_importRunning = running;
    lockForRun(running, Tab5);
}

void TfMain::setCorrectionRunning(bool running)
{
    m_correctionRunning = running;
    lockForRun(running, Tab2);
}

// Disables both bars and every tab except `page`. Ending a run (running false) enables both bars
// and every tab again, whatever their state was before the run started.
void TfMain::lockForRun(bool running, QWidget *page)
{
    PanelConn->setEnabled(!running);
    PanelSQL->setEnabled(!running);
    for (int i = 0; i < PageControl->count(); ++i) {
        if (PageControl->widget(i) != page)
            PageControl->setTabEnabled(i, !running);
    }
    // Close connection comes back only when logged in; running false while logged out leaves it
    // off.
    Chiudiconnessione1->setEnabled(!running && isLoggedIn());
    // The forced-close command is not touched and stays available during a run.
    Esci1->setEnabled(!running);
}

// Panel 1 starts as "connection closed" and panel 2 empty. The progress bar sits after them,
// hidden until a backup runs.
void TfMain::buildStatusBar()
{
    StatusBar = named(new QStatusBar(this), "StatusBar");
    setStatusBar(StatusBar);
    StatusPanel1 = named(new QLabel(QStringLiteral("Connessione: chiusa"), StatusBar), "StatusPanel1");
    StatusPanel1->setFixedWidth(500);
    StatusPanel2 = named(new QLabel(StatusBar), "StatusPanel2");
    // Wide enough for the backup reminder.
    StatusPanel2->setFixedWidth(330);
    for (QLabel *p : {StatusPanel1, StatusPanel2}) {
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        // Added as normal rather than permanent widgets, so a temporary status-bar message hides
        // them while it shows.
        StatusBar->addWidget(p);
    }
    BackupProgress = named(new QProgressBar(StatusBar), "BackupProgress");
    BackupProgress->setFixedWidth(160);
    BackupProgress->hide();
    StatusBar->addWidget(BackupProgress);
}

// Any panel number other than 2 writes panel 1; for example, both 0 and 3 end up in the connection
// panel.
void TfMain::setStatusText(int panel, const QString &text)
{
    (panel == 2 ? StatusPanel2 : StatusPanel1)->setText(text);
}

QString TfMain::statusText(int panel) const
{
    return (panel == 2 ? StatusPanel2 : StatusPanel1)->text();
}

// Every handler goes through connectHandler, so an error ends in the program-wide error display.
// The main click and the drop-down arrow of each split button reach the same handler.
void TfMain::connectHandlers()
{
    connectHandler(bAccedi, &QPushButton::clicked, this, &TfMain::bAccediClick);
    connectHandler(ePSW, &QLineEdit::returnPressed, this, &TfMain::ePSWKeyPress);
    connectHandler(bCloseConn, &QPushButton::clicked, this, &TfMain::bCloseConnClick);
    connectHandler(bCloseConn3, &QToolButton::clicked, this, &TfMain::bCloseConn3Click);
    connectHandler(bApplica, &QPushButton::clicked, this, &TfMain::bApplicaClick);
    connectHandler(Chiudiconnessione1, &QAction::triggered, this, &TfMain::Chiudiconnessione1Click);
    connectHandler(Esci1, &QAction::triggered, this, &TfMain::Esci1Click);
    connectHandler(Forzachiusuraprogramma1, &QAction::triggered, this, &TfMain::Forzachiusuraprogramma1Click);
    connectHandler(CountOpenConn, &QAction::triggered, this, &TfMain::CountOpenConnClick);
    connectHandler(CloseAllConn, &QAction::triggered, this, &TfMain::CloseAllConnClick);
    connectHandler(CopiaSicurezza, &QAction::triggered, this, &TfMain::CopiaSicurezzaClick);
    connectHandler(RipristinaCopia, &QAction::triggered, this, &TfMain::RipristinaCopiaClick);
    connectHandler(bStampa, &QToolButton::clicked, this, &TfMain::bStampaClick);
    connectHandler(bStampa, &SplitButton::dropDownClicked, this, &TfMain::bStampaClick);
    connectHandler(bEditReport, &QToolButton::clicked, this, &TfMain::bEditReportClick);
    connectHandler(bEditReport, &SplitButton::dropDownClicked, this, &TfMain::bEditReportClick);
    connectHandler(CartellaPrincipale, &QAction::triggered, this, &TfMain::CartellaPrincipaleClick);
    connectHandler(CartellaOrvia6Report, &QAction::triggered, this, &TfMain::CartellaOrvia6ReportClick);
    connectHandler(AprilaguidadiOrviaNova1, &QAction::triggered, this, &TfMain::AprilaguidadiOrviaNova1Click);
    connectHandler(Marbeltonhomepage1, &QAction::triggered, this, &TfMain::Marbeltonhomepage1Click);
    // The member-view and member-search handlers are connected by connectMemberHandlers.
    connectMemberHandlers();
}

// The menu is only referenced, not owned. Because m_contextMenu is a QPointer, destroying the menu
// clears it, and a right click then opens nothing.
void TfMain::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
}
