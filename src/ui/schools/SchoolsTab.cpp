#include "ui/schools/SchoolsTab.h"

#include "data/Tdm.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using Look::named;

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
    NavScuAdm = named(new QWidget(PanelTopScuole), "NavScuAdm");
    NavScuAdm->setFixedWidth(240);
    cbFiltroScuole = named(new QComboBox(PanelTopScuole), "cbFiltroScuole", QStringLiteral("Filtra per tipo di scuola"));
    cbFiltroScuole->addItems({QStringLiteral("TUTTE"), QStringLiteral("SELEZIONATE"), QStringLiteral("COMPRENSIVI = C"),
                              QStringLiteral("SUPERIORI = S"), QStringLiteral("PARITARIE = P"), QStringLiteral("CPIA = A")});
    cbFiltroScuole->setPlaceholderText(QStringLiteral("* Filtro scuole *"));
    cbFiltroScuole->setCurrentIndex(-1);
    cbFiltroScuole->setMinimumWidth(150);
    cbCercaScuola = named(new QComboBox(PanelTopScuole), "cbCercaScuola", QStringLiteral("Seleziona il campo su cui cercare"));
    cbCercaScuola->addItems({QStringLiteral("Comune"), QStringLiteral("Alias istituto"), QStringLiteral("E-mail"),
                             QStringLiteral("Telefono"), QStringLiteral("Indirizzo"), QStringLiteral("Dirigente Scolastico"),
                             QStringLiteral("Reggente")});
    cbCercaScuola->setPlaceholderText(QStringLiteral("* Seleziona campo *"));
    cbCercaScuola->setCurrentIndex(-1);
    cbCercaScuola->setMinimumWidth(150);
    eCercaScuola = named(new QLineEdit(PanelTopScuole), "eCercaScuola",
                         QStringLiteral("Inserisci testo da cercare. Cancella stringa per eliminare il filtro."));
    eCercaScuola->setPlaceholderText(QStringLiteral("Cerca..."));
    eCercaScuola->setFixedWidth(200);
    bAzzeraCercaScuole = named(new QToolButton(PanelTopScuole), "bAzzeraCercaScuole",
                               QStringLiteral("Cancella campo cerca e azzera filtro"));
    bAzzeraCercaScuole->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    ID_SCU = named(new QLineEdit(PanelTopScuole), "ID_SCU", QStringLiteral("ID scuola"));
    ID_SCU->setReadOnly(true);
    ID_SCU->setFixedWidth(60);
    ID_SCU->setAlignment(Qt::AlignCenter);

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
    PanelSchedaScuola = named(new QFrame(this), "PanelSchedaScuola");
    PanelSchedaScuola->setMinimumHeight(120);

    DBGridSCU = named(new DBGrid(this), "DBGridSCU");
    DBGridSCU->setColumns(scuColumns());
    DBGridSCU->setMultiSelect(true);
    DBGridSCU->setKeyField(QStringLiteral("ID"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopScuole);
    layout->addWidget(LabelSchedaScuola);
    layout->addWidget(PanelSchedaScuola);
    layout->addWidget(DBGridSCU, 1);
}

void SchoolsTab::attached()
{
    DBGridSCU->setDataset(&data().SCU);
    connect(&data(), &Tdm::schoolSelectionCleared, DBGridSCU, &DBGrid::clearKeySelection);
    connect(bAutosizeDBScuole, &QPushButton::clicked, this, guarded([this] { bAutoSizeDBGridClick(); }));
}

void SchoolsTab::Tab3Show()
{
    host().setMemberSearchEnabled(false);
    host().AutoSizeDBGrid(DBGridSCU);
}

void SchoolsTab::bAutoSizeDBGridClick()
{
    host().AutoSizeDBGrid(DBGridSCU);
}
