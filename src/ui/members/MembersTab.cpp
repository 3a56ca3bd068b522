#include "ui/members/MembersTab.h"

#include "data/Tdm.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Look::named;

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

MembersTab::MembersTab(QWidget *parent)
    : TabPage("Tab1", parent)
{

    PanelTopTabellaIscritti = new QFrame(this);
    auto *bar = Look::barLayout(PanelTopTabellaIscritti, "PanelTopTabellaIscritti");
    bAutoSizeDBGridISC = Look::autoSizeButton(PanelTopTabellaIscritti, "bAutoSizeDBGridISC");
    NavISC1 = named(new QWidget(PanelTopTabellaIscritti), "NavISC1");
    NavISC1->setFixedWidth(130);
    cbFiltroColonne = named(new QComboBox(PanelTopTabellaIscritti), "cbFiltroColonne",
                            QStringLiteral("Seleziona le colonne da visualizzare"));
    cbFiltroColonne->addItems({QStringLiteral("CONTATTI E SEDE"), QStringLiteral("ANAGRAFICA"),
                               QStringLiteral("GRADO, ALIAS, RUOLO..."), QStringLiteral("RESIDENZA"),
                               QStringLiteral("CREDENZIALI"), QStringLiteral("E-MAIL"), QStringLiteral("TUTTE")});
    cbFiltroColonne->setPlaceholderText(QStringLiteral("Filtro colonne"));
    cbFiltroColonne->setCurrentIndex(-1);
    cbFiltroColonne->setMinimumWidth(170);
    DataUltimaModifica = named(new QDateTimeEdit(PanelTopTabellaIscritti), "DataUltimaModifica");
    DataUltimaModifica->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DataUltimaModifica->setCalendarPopup(true);
    bPrima = named(new QPushButton(QStringLiteral("Prima"), PanelTopTabellaIscritti), "bPrima");
    bDopo = named(new QPushButton(QStringLiteral("Dopo"), PanelTopTabellaIscritti), "bDopo");
    bUguale = named(new QPushButton(QStringLiteral("Uguale"), PanelTopTabellaIscritti), "bUguale");
    bSelezionati = named(new QPushButton(QStringLiteral("Selezionati"), PanelTopTabellaIscritti), "bSelezionati");
    bNascondiMostra = named(new QToolButton(PanelTopTabellaIscritti), "bNascondiMostra",
                            QStringLiteral("Nascondi o mostra gli iscritti selezionati"));
    bNascondiMostra->setText(QStringLiteral("Nascondi/Mostra..."));
    bNascondiMostra->setPopupMode(QToolButton::MenuButtonPopup);
    LabelRowNum = named(new QLabel(QStringLiteral("..."), PanelTopTabellaIscritti), "LabelRowNum",
                        QStringLiteral("Numero della riga"));
    ID_ISC1 = named(new QLineEdit(PanelTopTabellaIscritti), "ID_ISC1", QStringLiteral("ID iscritto"));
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
    bar->addStretch(1);
    bar->addWidget(ID_ISC1);

    DBGridISC = named(new DBGrid(this), "DBGridISC");
    DBGridISC->setColumns(iscColumns());
    DBGridISC->setMultiSelect(true);
    DBGridISC->setKeyField(QStringLiteral("ID"));
    DBGridISC->setFrameShape(QFrame::NoFrame);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopTabellaIscritti);
    layout->addWidget(DBGridISC, 1);
}

void MembersTab::attached()
{
    DBGridISC->setDataset(&data().ISC);
    connect(bAutoSizeDBGridISC, &QPushButton::clicked, this, guarded([this] { bAutoSizeDBGridISCClick(); }));
}

void MembersTab::Tab1Show()
{
    host().setMemberSearchEnabled(true);
    bAutoSizeDBGridISC->click();
    DataUltimaModifica->setDateTime(QDateTime::currentDateTime());
}
