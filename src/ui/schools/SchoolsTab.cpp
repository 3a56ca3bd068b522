/*
 * Builds the schools tab and binds it to the school records. The constructor lays out the bar
 * (autosize, navigator, kind filter, search column and text, clear button, read-only ID box), the
 * form from buildForm and a multi-select grid keyed by ID. buildForm also creates the three value
 * pickers, each on its split button. attached() then binds the grid, navigator and every form box
 * to data().SCU and wires the handlers, including both halves of each split button. The combos
 * start at -1, showing their placeholders, until the operator picks an entry.
 */
#include "ui/schools/SchoolsTab.h"

#include "data/SchoolRegister.h"
#include "data/Tdm.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/EntryBoxes.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using Look::named;

// The grid shows ten fields. PEC is bound to a form box in attached() but has no grid column.
QVector<DBGridColumn> SchoolsTab::scuColumns()
{
    return {
        {QStringLiteral("UFF"), QStringLiteral("Ufficio (denominazione nel db nazionale)"), {}, {}},
        {QStringLiteral("NOME"), QStringLiteral("Alias istituto"), {}, {}},
        {QStringLiteral("TIPO"), QStringLiteral("Tipologia"), {}, {}},
        {QStringLiteral("COMUNE"), QStringLiteral("Comune"), {}, {}},
        {QStringLiteral("COD"), QStringLiteral("Cod."), {}, {}},
        {QStringLiteral("MAIL"), QStringLiteral("E-mail"), {}, {}},
        {QStringLiteral("IND"), QStringLiteral("Indirizzo"), {}, {}},
        {QStringLiteral("TEL"), QStringLiteral("Telefono"), {}, {}},
        {QStringLiteral("DS"), QStringLiteral("Dirigente Scolastico"), {}, {}},
        {QStringLiteral("DSREG"), QStringLiteral("Reggente"), {}, {}},
    };
}

SchoolsTab::SchoolsTab(QWidget *parent)
    : TabPage("Tab3", parent)
{
    PanelTopScuole = new QFrame(this);
    auto *bar = Look::barLayout(PanelTopScuole, "PanelTopScuole");
    bAutosizeDBScuole = Look::autoSizeButton(PanelTopScuole, "bAutosizeDBScuole");
    NavScuAdm = named(new DBNavigator(DBNavigator::kAll, PanelTopScuole), "NavScuAdm");
    cbFiltroScuole = named(new QComboBox(PanelTopScuole), "cbFiltroScuole", QStringLiteral("Filtra per tipo di scuola"));
    // Entries are added in kindFilters order. cbFiltroScuoleClick takes the combo index back into
    // that same list, so the two must stay aligned.
    for (const SchoolRegister::KindFilter &f : SchoolRegister::kindFilters())
        cbFiltroScuole->addItem(f.entry);
    cbFiltroScuole->setPlaceholderText(QStringLiteral("* Filtro scuole *"));
    // -1 shows the placeholder. cbFiltroScuoleClick returns at once for an index outside the list,
    // so no filter is applied until one is picked.
    cbFiltroScuole->setCurrentIndex(-1);
    cbFiltroScuole->setMinimumWidth(150);
    cbCercaScuola = named(new QComboBox(PanelTopScuole), "cbCercaScuola", QStringLiteral("Seleziona il campo su cui cercare"));
    cbCercaScuola->addItems(SchoolRegister::searchEntries());
    cbCercaScuola->setPlaceholderText(QStringLiteral("* Seleziona campo *"));
    // Also starts at -1, and ResetSchoolsTab returns it there. The index goes to
    // SchoolRegister::searchField as the search column.
    cbCercaScuola->setCurrentIndex(-1);
    cbCercaScuola->setMinimumWidth(150);
    eCercaScuola = named(new QLineEdit(PanelTopScuole), "eCercaScuola",
                         QStringLiteral("Inserisci testo da cercare. Cancella stringa per eliminare il filtro."));
    eCercaScuola->setPlaceholderText(QStringLiteral("Cerca..."));
    eCercaScuola->setFixedWidth(200);
    bAzzeraCercaScuole = named(new QToolButton(PanelTopScuole), "bAzzeraCercaScuole",
                               QStringLiteral("Cancella campo cerca e azzera filtro"));
    bAzzeraCercaScuole->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    ID_SCU = named(new DBEdit(PanelTopScuole), "ID_SCU", QStringLiteral("ID scuola"));
    // Shows the ID of the current row. That is the key the grid selects by and the value
    // bCaricaMenuUfficio locates again.
    ID_SCU->setReadOnly(true);
    ID_SCU->setFixedWidth(60);

    bar->addWidget(bAutosizeDBScuole);
    bar->addWidget(NavScuAdm);
    bar->addWidget(cbFiltroScuole);
    bar->addWidget(cbCercaScuola);
    bar->addWidget(eCercaScuola);
    bar->addWidget(bAzzeraCercaScuole);
    bar->addStretch(1);
    bar->addWidget(ID_SCU);

    LabelSchedaScuola = named(new QLabel(QStringLiteral(" 3.1 Scheda scuola"), this), "LabelSchedaScuola");
    Look::setBold(LabelSchedaScuola);
    // buildForm must run here: it creates the split buttons and the pickers that bTipoClick,
    // bCaricaMenuUfficio and bComuneIstitutoClick open.
    PanelSchedaScuola = buildForm();

    DBGridSCU = named(new DBGrid(this), "DBGridSCU");
    DBGridSCU->setColumns(scuColumns());
    DBGridSCU->setMultiSelect(true);
    // Selected schools are held as ID values. selectedSchools and reselectRow read and set the
    // selection through this key.
    DBGridSCU->setKeyField(QStringLiteral("ID"));
    // The names are what the operator reads: their columns are as wide as the longest
    // shown; what room is left goes first to the columns whose values are cut.
    DBGridSCU->setFitToWidth(true, 40);
    DBGridSCU->setContentWidthFields({QStringLiteral("UFF"), QStringLiteral("NOME")});
    // Unlike the classes grid, which only sets a content-width field, this grid also grows to its
    // content.
    DBGridSCU->setGrowToContent(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopScuole);
    layout->addWidget(LabelSchedaScuola);
    layout->addWidget(PanelSchedaScuola);
    layout->addWidget(DBGridSCU, 1);
}

QFrame *SchoolsTab::buildForm()
{
    auto *form = named(new QFrame(this), "PanelSchedaScuola");
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(4, 2, 4, 4);
    rows->setSpacing(2);

    // One labelled box: its caption above, the box and its buttons below.
    auto cell = [form](QHBoxLayout *row, const QString &caption, QWidget *box, std::initializer_list<QWidget *> extras,
                       int stretch) {
        // Row 0 holds the caption across the box and all extras. Row 1 holds the box in column 0
        // and the extras from column 1 on. For the Cod. cell, with two extras, the caption spans 3
        // columns: COD, cbCodScuola, LabelCod.
        auto *column = new QGridLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setHorizontalSpacing(2);
        column->setVerticalSpacing(1);
        auto *label = new QLabel(caption, form);
        column->addWidget(label, 0, 0, 1, int(extras.size()) + 1);
        column->addWidget(box, 1, 0);
        int at = 1;
        for (QWidget *extra : extras)
            column->addWidget(extra, 1, at++);
        // Only the box column stretches, so the buttons keep their own width.
        column->setColumnStretch(0, 1);
        // The stretch divides the row's width. In the first row the factors are 3, 2, 1 and 0, so
        // the code cell gets no extra width.
        row->addLayout(column, stretch);
    };
    // Each box gets its object name and an optional tooltip. Fields are bound later, in
    // attached().
    auto edit = [form](const char *name, const QString &hint = QString()) {
        return named(new DBEdit(form), name, hint);
    };

    UFFICIO = edit("UFFICIO");
    UFFICIO->setMinimumWidth(290);
    bMenuUfficio = named(new SplitButton(QStringLiteral("Ufficio..."), form), "bMenuUfficio");
    NOME_SCU = edit("NOME_SCU");
    Look::setBold(NOME_SCU);
    bUppercaseDenIst = named(new QPushButton(QStringLiteral("aA\""), form), "bUppercaseDenIst",
                             QStringLiteral("Trasforma denominazioni in maiuscolo e cancella virgolette"));
    bUppercaseDenIst->setFixedWidth(36);
    TIPO = edit("TIPO");
    bTipo = named(new SplitButton(QStringLiteral("Tipologia..."), form), "bTipo");
    COD = edit("COD");
    // The box cannot be typed into. The combo beside it sets codes for the selected schools.
    COD->setReadOnly(true);
    COD->setFixedWidth(34);
    cbCodScuola = named(new QComboBox(form), "cbCodScuola");
    for (const SchoolRegister::CodeEntry &e : SchoolRegister::codeEntries())
        cbCodScuola->addItem(e.entry);
    cbCodScuola->setPlaceholderText(QStringLiteral("Inserisci codice"));
    cbCodScuola->setCurrentIndex(-1);
    cbCodScuola->setMinimumWidth(150);
    LabelCod = named(new QLabel(form), "LabelCod");
    LabelCod->setMinimumWidth(16);
    Look::setBold(LabelCod);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    cell(first, QStringLiteral(" Ufficio (denominazione nel db nazionale)"), UFFICIO, {bMenuUfficio}, 3);
    cell(first, QStringLiteral("Alias istituto"), NOME_SCU, {bUppercaseDenIst}, 2);
    cell(first, QStringLiteral("Tipologia/grado"), TIPO, {bTipo}, 1);
    cell(first, QStringLiteral("Cod."), COD, {cbCodScuola, LabelCod}, 0);

    MAIL = edit("MAIL");
    PEC = edit("PEC");
    TEL_SCU = edit("TEL_SCU");
    // The phone box accepts digits only.
    EntryBoxes::attachDigitsOnly(TEL_SCU);
    COMUNE = edit("COMUNE");
    bComuneIstituto = named(new SplitButton(QStringLiteral("Comune..."), form), "bComuneIstituto");
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    cell(second, QStringLiteral(" E-mail"), MAIL, {}, 2);
    cell(second, QStringLiteral("Pec"), PEC, {}, 2);
    cell(second, QStringLiteral("Telefono"), TEL_SCU, {}, 1);
    cell(second, QStringLiteral("Comune"), COMUNE, {bComuneIstituto}, 2);

    IND_SCU = edit("IND_SCU");
    DS = edit("DS");
    DSREG = edit("DSREG");
    auto *third = new QHBoxLayout;
    third->setSpacing(8);
    cell(third, QStringLiteral(" Indirizzo"), IND_SCU, {}, 3);
    cell(third, QStringLiteral("Dirigente Scolastico"), DS, {}, 2);
    cell(third, QStringLiteral("Reggente"), DSREG, {}, 2);

    rows->addLayout(first);
    rows->addLayout(second);
    rows->addLayout(third);
    // The pickers are owned through unique_ptr and tied to the split buttons created above. Each
    // one's menu is filled only when its button is clicked.
    m_typePicker = std::make_unique<ValuePicker>(bTipo, "MenuTipo");
    m_officePicker = std::make_unique<ValuePicker>(bMenuUfficio, "MenuUfficio");
    m_townPicker = std::make_unique<ValuePicker>(bComuneIstituto, "MenuComuneIstituto");
    return form;
}

SchoolsTab::~SchoolsTab() = default;

void SchoolsTab::attached()
{
    Dataset &scu = data().SCU;
    DBGridSCU->setDataset(&scu);
    NavScuAdm->setDataset(&scu);
    ID_SCU->setDataSource(&scu, QStringLiteral("ID"));
    // Box names do not all match field names: UFFICIO is UFF, TEL_SCU is TEL, IND_SCU is IND.
    const std::pair<DBEdit *, const char *> bound[] = {
        {UFFICIO, "UFF"}, {NOME_SCU, "NOME"}, {TIPO, "TIPO"}, {COD, "COD"},   {MAIL, "MAIL"}, {PEC, "PEC"},
        {TEL_SCU, "TEL"}, {COMUNE, "COMUNE"}, {IND_SCU, "IND"}, {DS, "DS"}, {DSREG, "DSREG"},
    };
    for (const auto &[box, field] : bound)
        box->setDataSource(&scu, QLatin1String(field));

    // When Tdm signals that the school selection was cleared, the grid drops its selected keys as
    // well.
    connect(&data(), &Tdm::schoolSelectionCleared, DBGridSCU, &DBGrid::clearKeySelection);
    connectHandler(bAutosizeDBScuole, &QPushButton::clicked, this, &SchoolsTab::bAutoSizeDBGridClick);
    connectHandler(cbFiltroScuole, &QComboBox::activated, this, &SchoolsTab::cbFiltroScuoleClick);
    connectHandler(cbCercaScuola, &QComboBox::activated, this, &SchoolsTab::cbCercaScuolaClick);
    // A line edit has no key-release signal. onEventFilter forwards each release to the search.
    eCercaScuola->installEventFilter(this);
    connectHandler(bAzzeraCercaScuole, &QToolButton::clicked, this, &SchoolsTab::bAzzeraCercaScuoleClick);
    connectHandler(DBGridSCU, &DBGrid::titleClicked, this, &SchoolsTab::DBGridSCUTitleClick);
    connectHandler(cbCodScuola, &QComboBox::activated, this, &SchoolsTab::cbCodScuolaClick);
    connectHandler(bUppercaseDenIst, &QPushButton::clicked, this, &SchoolsTab::bUppercaseDenIstClick);
    // The button and its arrow build the same menu.
    const std::pair<SplitButton *, void (SchoolsTab::*)()> pickers[] = {
        {bTipo, &SchoolsTab::bTipoClick},
        {bMenuUfficio, &SchoolsTab::bCaricaMenuUfficio},
        {bComuneIstituto, &SchoolsTab::bComuneIstitutoClick},
    };
    for (const auto &[button, build] : pickers) {
        // Both the main part and the arrow of the split button run the same builder, so either one
        // opens the full menu.
        connectHandler(button, &QToolButton::clicked, this, build);
        connectHandler(button, &SplitButton::dropDownClicked, this, build);
    }
}

bool SchoolsTab::onEventFilter(QObject *watched, QEvent *event)
{
    if (watched == eCercaScuola && event->type() == QEvent::KeyRelease)
        eCercaScuolaKeyUp();
    // The base class's result is returned, so this check never stops the event itself.
    return TabPage::onEventFilter(watched, event);
}

void SchoolsTab::Tab3Show()
{
    host().setMemberSearchEnabled(false);
    // The grid is autosized each time the tab is shown, as well as on the button below.
    host().AutoSizeDBGrid(DBGridSCU);
}

void SchoolsTab::bAutoSizeDBGridClick()
{
    host().AutoSizeDBGrid(DBGridSCU);
}
