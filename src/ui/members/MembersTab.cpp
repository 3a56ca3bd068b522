/*
 * Builds the member-list tab: a bar of controls above a multi-select grid of the ISC dataset. The
 * constructor only creates and lays out the widgets and sets up the grid. attached() later binds
 * the grid, the navigator and the ID box to data().ISC and connects every handler, so nothing
 * reacts to the operator before that call. The column presets hold positions into iscColumns(), so
 * the two lists must change together. Each time the tab is shown, Tab1Show() refits the columns
 * and resets the date to now.
 */
#include "ui/members/MembersTab.h"

#include "data/Tdm.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Look::named;

// Each entry gives a field, a grid title, a font family and a colour. Only CF and EMAIL get the
// fixed-pitch Courier New, only NAS gets a colour (Look::kRed), and CAP and ID get no title. An
// entry's index is the position the presets use: COGN is 0, EMAIL 13, STATO 23, NAS 32 and ID 33,
// the last. Inserting or moving an entry therefore shifts every preset position after it.
QVector<DBGridColumn> MembersTab::iscColumns()
{
    const QString mono = QStringLiteral("Courier New");
    return {
        {QStringLiteral("COGN"), QStringLiteral("Cognome"), {}, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), {}, {}},
        {QStringLiteral("CF"), QStringLiteral("Codice Fiscale"), mono, {}},
        {QStringLiteral("SESSO"), QStringLiteral("Sex"), {}, {}},
        {QStringLiteral("NDATA"), QStringLiteral("Data nascita"), {}, {}},
        {QStringLiteral("NCOM"), QStringLiteral("Comune nasc."), {}, {}},
        {QStringLiteral("NPROV"), QStringLiteral("Prov. nasc."), {}, {}},
        {QStringLiteral("IND"), QStringLiteral("Indirizzo"), {}, {}},
        {QStringLiteral("CAP"), QString(), {}, {}},
        {QStringLiteral("RCOM"), QStringLiteral("Comune res."), {}, {}},
        {QStringLiteral("RPROV"), QStringLiteral("Prov. res."), {}, {}},
        {QStringLiteral("TEL"), QStringLiteral("Telefono"), {}, {}},
        {QStringLiteral("CELL"), QStringLiteral("Cellulare"), {}, {}},
        {QStringLiteral("EMAIL"), QStringLiteral("Email"), mono, {}},
        {QStringLiteral("GRADO"), QStringLiteral("Grado scolastico"), {}, {}},
        {QStringLiteral("CODMAT"), QStringLiteral("Cod. materia"), {}, {}},
        {QStringLiteral("SEDE"), QStringLiteral("Alias ist."), {}, {}},
        {QStringLiteral("RUOLO"), QStringLiteral("Ruolo"), {}, {}},
        {QStringLiteral("ENTE"), QStringLiteral("Ente"), {}, {}},
        {QStringLiteral("ISCDATA"), QStringLiteral("Data iscr."), {}, {}},
        {QStringLiteral("MODDATA"), QStringLiteral("Data modifica"), {}, {}},
        {QStringLiteral("COMUNE"), QStringLiteral("Comune"), {}, {}},
        {QStringLiteral("SETTORE"), QStringLiteral("Settore"), {}, {}},
        {QStringLiteral("STATO"), QStringLiteral("Stato"), {}, {}},
        {QStringLiteral("USN"), QStringLiteral("Nome utente"), {}, {}},
        {QStringLiteral("PSW"), QStringLiteral("Password"), {}, {}},
        {QStringLiteral("NOTE"), QStringLiteral("Note"), {}, {}},
        {QStringLiteral("NUM"), QStringLiteral("Num."), {}, {}},
        {QStringLiteral("MAT"), QStringLiteral("Materia"), {}, {}},
        {QStringLiteral("QUALIFICA"), QStringLiteral("Qualifica"), {}, {}},
        {QStringLiteral("UFF"), QStringLiteral("Ufficio"), {}, {}},
        {QStringLiteral("PAGANTE"), QStringLiteral("Pagante"), {}, {}},
        {QStringLiteral("NAS"), QStringLiteral("Nasc."), {}, Look::kRed},
        {QStringLiteral("ID"), QString(), {}, {}},
    };
}

// The list is a function-local static, built on the first call, so the returned reference stays
// valid. Each position indexes iscColumns(). For example, "E-MAIL" {0, 1, 13} shows COGN, NOME and
// EMAIL, and "CREDENZIALI" adds STATO, USN and PSW (23, 24, 25) to the two names. "TUTTE" lists no
// position.
const QVector<MembersTab::ColumnPreset> &MembersTab::columnPresets()
{
    static const QVector<ColumnPreset> presets{
        {QStringLiteral("CONTATTI E SEDE"), {0, 1, 4, 12, 13, 16, 17, 23, 31}},
        {QStringLiteral("ANAGRAFICA"), {0, 1, 2, 3, 4, 5, 32}},
        {QStringLiteral("GRADO, ALIAS, RUOLO..."), {0, 1, 14, 16, 17, 23, 29, 30, 31}},
        {QStringLiteral("RESIDENZA"), {0, 1, 7, 8, 9, 10, 32}},
        {QStringLiteral("CREDENZIALI"), {0, 1, 23, 24, 25}},
        {QStringLiteral("E-MAIL"), {0, 1, 13}},
        {QStringLiteral("TUTTE"), {}},
    };
    return presets;
}

MembersTab::MembersTab(QWidget *parent)
    : TabPage("Tab1", parent)
{
    PanelTopTabellaIscritti = new QFrame(this);
    auto *bar = Look::barLayout(PanelTopTabellaIscritti, "PanelTopTabellaIscritti");
    bAutoSizeDBGridISC = Look::autoSizeButton(PanelTopTabellaIscritti, "bAutoSizeDBGridISC");
    NavISC1 = named(new DBNavigator(DBNavigator::kBrowse, PanelTopTabellaIscritti), "NavISC1");
    cbFiltroColonne = named(new QComboBox(PanelTopTabellaIscritti), "cbFiltroColonne",
                            QStringLiteral("Seleziona le colonne da visualizzare"));
    // Items are added in preset order, so a combo index is also an index into columnPresets().
    for (const ColumnPreset &preset : columnPresets())
        cbFiltroColonne->addItem(preset.name);
    cbFiltroColonne->setPlaceholderText(QStringLiteral("Filtro colonne"));
    // Index -1 leaves no preset chosen and shows the placeholder text instead. ResetMemberTab()
    // returns the combo to this state.
    cbFiltroColonne->setCurrentIndex(-1);
    cbFiltroColonne->setMinimumWidth(170);
    DataUltimaModifica = named(new QDateTimeEdit(PanelTopTabellaIscritti), "DataUltimaModifica",
                               QStringLiteral("Seleziona data ultima modifica"));
    DataUltimaModifica->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DataUltimaModifica->setCalendarPopup(true);
    const QString dateHint = QStringLiteral("Filtra iscritti in base alla data dell'ultima modifica registrata nel gestionale");
    // These object names matter. attached() passes the pressed button to
    // bFiltraPerUltimaModificaClick, which hands its objectName() to MemberViews::lastChangeSql to
    // pick the query, so renaming "bPrima", "bDopo" or "bUguale" changes the view that button
    // opens.
    bPrima = named(new QPushButton(QStringLiteral("Prima"), PanelTopTabellaIscritti), "bPrima", dateHint);
    bDopo = named(new QPushButton(QStringLiteral("Dopo"), PanelTopTabellaIscritti), "bDopo", dateHint);
    bUguale = named(new QPushButton(QStringLiteral("Uguale"), PanelTopTabellaIscritti), "bUguale", dateHint);
    bSelezionati = named(new QPushButton(QStringLiteral("Selezionati"), PanelTopTabellaIscritti), "bSelezionati",
                         QStringLiteral("Applica filtro sugli iscritti selezionati"));
    bNascondiMostra = named(new SplitButton(QStringLiteral("Nascondi/Mostra..."), PanelTopTabellaIscritti),
                            "bNascondiMostra", QStringLiteral("Nascondi o mostra gli iscritti selezionati"));
    LabelRowNum = named(new QLabel(QStringLiteral("..."), PanelTopTabellaIscritti), "LabelRowNum",
                        QStringLiteral("Numero della riga"));
    // Read-only: attached() binds it to the ID field, so it only mirrors the current member's
    // identifier.
    ID_ISC1 = named(new DBEdit(PanelTopTabellaIscritti), "ID_ISC1", QStringLiteral("ID iscritto"));
    ID_ISC1->setReadOnly(true);
    ID_ISC1->setFixedWidth(70);
    ID_ISC1->setAlignment(Qt::AlignCenter);

    bar->addWidget(bAutoSizeDBGridISC);
    bar->addWidget(NavISC1);
    bar->addWidget(cbFiltroColonne);
    bar->addWidget(DataUltimaModifica);
    bar->addWidget(bPrima);
    bar->addWidget(bDopo);
    bar->addWidget(bUguale);
    bar->addWidget(bSelezionati);
    bar->addWidget(bNascondiMostra);
    bar->addSpacing(8);
    bar->addWidget(LabelRowNum);
    // The stretch keeps ID_ISC1 at the right end of the bar at any window width.
    bar->addStretch(1);
    bar->addWidget(ID_ISC1);

    DBGridISC = named(new DBGrid(this), "DBGridISC");
    DBGridISC->setColumns(iscColumns());
    // Several rows can be selected at once, which the "Selezionati" and "Nascondi/Mostra..."
    // commands rely on, as their hints say.
    DBGridISC->setMultiSelect(true);
    DBGridISC->setKeyField(QStringLiteral("ID"));
    DBGridISC->setFrameShape(QFrame::NoFrame);
    DBGridISC->setTitleFont(Look::tahoma(16));
    DBGridISC->setFitToWidth(true, 50);
    // E-mail addresses are read whole, so their column is as wide as the longest shown.
    DBGridISC->setContentWidthField(QStringLiteral("EMAIL"));
    DBGridISC->setConfirmDelete(true);
    DBGridISC->setColumnChooser(true);
    // The grid model asks the tab for every cell's style through this callback, passing the row,
    // field name and role to the private cellStyle(). The captured this outlives the callback
    // because the grid is a child of the tab and is destroyed with it.
    DBGridISC->gridModel()->cellStyle = [this](int row, const QString &field, int role) {
        return cellStyle(row, field, role);
    };

    // The bar keeps its natural height, and the grid, added with stretch 1, takes all the height
    // that is left.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopTabellaIscritti);
    layout->addWidget(DBGridISC, 1);
}

// The grid, the navigator and the ID box are all pointed at the same dataset, data().ISC, before
// any handler is connected.
void MembersTab::attached()
{
    Dataset &isc = data().ISC;
    DBGridISC->setDataset(&isc);
    NavISC1->setDataset(&isc);
    ID_ISC1->setDataSource(&isc, QStringLiteral("ID"));
    connectHandler(bAutoSizeDBGridISC, &QPushButton::clicked, this, &MembersTab::bAutoSizeDBGridISCClick);
    connectHandler(cbFiltroColonne, &QComboBox::activated, this, &MembersTab::cbFiltroColonneClick);
    connectHandler(DBGridISC, &QAbstractItemView::doubleClicked, this, &MembersTab::DBGridISCDblClick);
    connectHandler(DBGridISC, &DBGrid::titleClicked, this, &MembersTab::DBGridISCTitleClick);
    // Two filters are needed because a scroll-area view gets key events itself but mouse events on
    // its viewport. onEventFilter() tells the two apart by the watched object.
    DBGridISC->installEventFilter(this);
    DBGridISC->viewport()->installEventFilter(this);
    // Each lambda captures its own button and passes it as the sender, because one handler serves
    // all three date buttons.
    for (QPushButton *b : {bPrima, bDopo, bUguale})
        connectHandler(b, &QPushButton::clicked, this, [this, b] { bFiltraPerUltimaModificaClick(b); });
    connectHandler(bSelezionati, &QPushButton::clicked, this, &MembersTab::bSelezionatiClick);
    // A click on the main part and a click on the drop-down part both run the same handler.
    connectHandler(bNascondiMostra, &QToolButton::clicked, this, &MembersTab::bNascondiMostraClick);
    connectHandler(bNascondiMostra, &SplitButton::dropDownClicked, this, &MembersTab::bNascondiMostraClick);
}

// Key releases on the grid and mouse releases on its viewport each run their handler. The event
// then always goes on to TabPage::onEventFilter(), whose answer is returned, so this filter never
// consumes an event by itself.
bool MembersTab::onEventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridISC && event->type() == QEvent::KeyRelease)
        DBGridISCKeyUp();
    else if (watched == DBGridISC->viewport() && event->type() == QEvent::MouseButtonRelease)
        DBGridISCMouseUp();
    return TabPage::onEventFilter(watched, event);
}

// Called from shown(), so it runs each time the tab comes forward, not once.
void MembersTab::Tab1Show()
{
    host().setMemberSearchEnabled(true);
    // click() emits clicked(), which attached() wired to bAutoSizeDBGridISCClick, so the columns
    // are refitted on every show.
    bAutoSizeDBGridISC->click();
    // The date is reset on every show, so a date picked earlier is lost when the operator comes
    // back to the tab.
    DataUltimaModifica->setDateTime(QDateTime::currentDateTime());
}

// Setting the combo index from code does not emit activated(), so cbFiltroColonneClick does not
// run and the visible columns stay as they were. The data and the date are left untouched too.
void MembersTab::ResetMemberTab()
{
    DBGridISC->clearTitleBold();
    DBGridISC->clearKeySelection();
    cbFiltroColonne->setCurrentIndex(-1);
    LabelRowNum->setText(QStringLiteral("..."));
}
