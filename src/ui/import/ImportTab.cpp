/*
 * Lays out the import page: a top bar with three commands, and a splitter with the column note,
 * the grid title bar and the staging grid on the left and the result list on the right. The grid
 * shows m_grid, the page's own StagingModel, which is why the destructor removes the view first.
 * The handlers are wired only when the page is attached, and ResetImportPage puts the widgets back
 * as the constructor left them.
 */
#include "ui/import/ImportTab.h"

#include "ui/import/StagingGridView.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QMenu>
#include <QVBoxLayout>

using Look::named;

namespace {

// Builds a 24-pixel band with a bold caption on the left followed by a stretch. Widgets added
// later through bar->layout() land after that stretch, which puts the counters at the right edge.
// The caption label is handed back through the out-parameter.
QFrame *titleBar(QWidget *parent, const char *name, const char *captionName, QLabel **caption, const QString &text)
{
    auto *bar = named(new QFrame(parent), name);
    bar->setFixedHeight(24);
    Look::fillBackground(bar, Look::kLight3D.darker(110));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 6, 0);
    row->setSpacing(10);
    *caption = named(new QLabel(text, bar), captionName);
    Look::setBold(*caption);
    row->addWidget(*caption);
    row->addStretch(1);
    return bar;
}

} // namespace

ImportTab::ImportTab(QWidget *parent)
    : TabPage("Tab5", parent)
{

    PanelTopImportazione = named(new QFrame(this), "PanelTopImportazione");
    PanelTopImportazione->setFixedHeight(34);
    auto *top = new QHBoxLayout(PanelTopImportazione);
    top->setContentsMargins(4, 3, 4, 3);
    top->setSpacing(6);
    bSelezionaFile = named(new QPushButton(QStringLiteral("Seleziona file..."), PanelTopImportazione), "bSelezionaFile",
                           QStringLiteral("Seleziona il file XLS, XLSX o CSV da cui importare o aggiornare i dati; "
                                          "o file txt creati dal resoconto invio e-mail"));
    bGestioneGrid = named(new SplitButton(PanelTopImportazione), "bGestioneGrid",
                          QStringLiteral("Seleziona il comando che vuoi utilizzare"));
    bGestioneGrid->setText(QStringLiteral("Importa/Aggiorna dal database nazionale..."));
    // Stays disabled until a load fills the grid with more than one row, the first being the
    // file's header.
    bGestioneGrid->setEnabled(false);
    bClearTabellaImportazione = named(new QPushButton(QStringLiteral("Svuota tabella"), PanelTopImportazione),
                                      "bClearTabellaImportazione", QStringLiteral("Svuota tabella di anteprima"));
    top->addWidget(bSelezionaFile);
    top->addWidget(bGestioneGrid);
    top->addWidget(bClearTabellaImportazione);
    top->addStretch(1);

    // Left: the note on the national layout, the grid's title bar and the grid.
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    Memo1 = named(new QPlainTextEdit(left), "Memo1");
    Memo1->setReadOnly(true);
    // Fixed text listing the column order the import expects; it is never changed at run time.
    Memo1->setPlainText(QStringLiteral(
        "ATTENZIONE. Il database nazionale presenta varie colonne, quelle trattate nell'importazione attualmente "
        "prevedono questo ordine: \n"
        "0=Tipologia (esclusa) 1=C.F. 2=Cognome 3=Nome 4=Data nascita 5=Settore 6=Prov. 7=Data iscrizione "
        "8=N° iscrizione 9=Ufficio 10=Materia 11=Ruolo-qualifica 12=Ente pagante\n"
        "13=Pagante SI/NO 14=Comune res. 15=Prov.di res. 16=Indirizzo res. 17=N° civico 18=CAP 19=Telefono "
        "20=Cellulare 21=E-mail.\n"
        "N.B. Indirizzo e n° civico vengono uniti in un unico campo. In caso di ordine diverso è necessario contattarci."));
    {
        QPalette p = Memo1->palette();
        p.setColor(QPalette::Base, Look::kYellow);
        Memo1->setPalette(p);
    }
    Memo1->setFixedHeight(90);

    QLabel *gridCaption = nullptr;
    // gridCaption is only needed to satisfy titleBar's out-parameter; the page keeps no pointer to
    // this caption.
    PanelTitoloGrid = titleBar(left, "PanelTitoloGrid", "LabelTitoloGrid", &gridCaption,
                               QStringLiteral(" Tabella con l'anteprima dati da importare/aggiornare"));
    LabelCurRow = named(new QLabel(QStringLiteral("0"), PanelTitoloGrid), "LabelCurRow",
                        QStringLiteral("Numero della riga iscritti in lettura"));
    Look::setTextColor(LabelCurRow, Look::kRed);
    Look::setBold(LabelCurRow);
    LabelRowCount = named(new QLabel(QStringLiteral("0"), PanelTitoloGrid), "LabelRowCount",
                          QStringLiteral("Numero di righe da verificare"));
    Look::setTextColor(LabelRowCount, Look::kBlue);
    Look::setBold(LabelRowCount);
    // Appended after the title bar's stretch, so the current-row and row-count labels sit at its
    // right end.
    PanelTitoloGrid->layout()->addWidget(LabelCurRow);
    PanelTitoloGrid->layout()->addWidget(LabelRowCount);

    Grid = named(new StagingGridView(left), "Grid", QStringLiteral("Tabella con i dati importabili"));
    // The view shows the member model directly, so it must not outlive it; see the destructor.
    Grid->setModel(&m_grid);

    leftLayout->addWidget(Memo1);
    leftLayout->addWidget(PanelTitoloGrid);
    leftLayout->addWidget(Grid, 1);

    // Right: what the last action did.
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // Unlike the grid's caption, this one is kept in LabelAggiornamento so an action's title hook
    // can replace its text.
    PanelAggiornamento = titleBar(right, "PanelAggiornamento", "LabelAggiornamento", &LabelAggiornamento, QStringLiteral(" Dati trattati"));
    LabelMemoCount = named(new QLabel(QStringLiteral("..."), PanelAggiornamento), "LabelMemoCount",
                           QStringLiteral("Numero di dati trattati dalla procedura eseguita"));
    Look::setTextColor(LabelMemoCount, Look::kGreen);
    Look::setBold(LabelMemoCount);
    PanelAggiornamento->layout()->addWidget(LabelMemoCount);
    MemoAggiorna = named(new QPlainTextEdit(right), "MemoAggiorna", QStringLiteral("Elenco iscritti importati o aggiornati"));
    MemoAggiorna->setReadOnly(true);
    MemoAggiorna->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both scroll bars always shown, with no wrapping, so long result lines scroll sideways
    // instead of breaking.
    MemoAggiorna->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoAggiorna->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rightLayout->addWidget(PanelAggiornamento);
    rightLayout->addWidget(MemoAggiorna, 1);

    SplitterImportazione = named(new QSplitter(Qt::Horizontal, this), "SplitterImportazione");
    left->setMinimumWidth(200);
    right->setMinimumWidth(100);
    SplitterImportazione->addWidget(left);
    SplitterImportazione->addWidget(right);
    // With collapse off and the minimum widths above, neither side can be dragged out of sight;
    // extra width goes three parts left to one right.
    SplitterImportazione->setChildrenCollapsible(false);
    SplitterImportazione->setStretchFactor(0, 3);
    SplitterImportazione->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopImportazione);
    layout->addWidget(SplitterImportazione, 1);
}

ImportTab::~ImportTab()
{
    // The view goes before the model it shows.
    delete Grid;
    Grid = nullptr;
}

void ImportTab::attached()
{
    // Handlers are wired on attach, not in the constructor, so a page never attached reacts to no
    // button.
    connectHandlers();
}

void ImportTab::connectHandlers()
{
    connectHandler(bSelezionaFile, &QPushButton::clicked, this, &ImportTab::bSelezionaFileClick);
    connectHandler(bClearTabellaImportazione, &QPushButton::clicked, this, &ImportTab::bClearTabellaImportazioneClick);
    connectHandler(bGestioneGrid, &SplitButton::clicked, this, &ImportTab::bGestioneGridImportazione);
    // Both the main part and the arrow of the split button open the same menu.
    connectHandler(bGestioneGrid, &SplitButton::dropDownClicked, this, &ImportTab::bGestioneGridImportazione);
    connectHandler(Grid, &StagingGridView::headerMouseUp, this, &ImportTab::GridMouseUp);
}

void ImportTab::ResetImportPage()
{
    MemoAggiorna->clear();
    bGestioneGrid->setEnabled(false);
    // Cleared too, so a busy span that ends afterwards restores the menu as disabled instead of
    // turning it back on.
    m_menuWasEnabled = false;
    LabelCurRow->setText(QStringLiteral("0"));
    LabelRowCount->setText(QStringLiteral("0"));
    LabelMemoCount->setText(QStringLiteral("..."));
}
