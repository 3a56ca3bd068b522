/*
 * Builds the competition-classes tab and binds it to the class records. The constructor creates
 * the widgets without a dataset: a bar with the autosize button, the navigator, the column combo,
 * the search box, its clear button and the count label; then two caption rows, a form of three
 * edit boxes, and a multi-select grid keyed by SIDI. Only attached() reads data(): it binds the
 * grid, the navigator and the three boxes to data().CLA, so all of them follow one current row. It
 * also wires every handler, so until then none of these controls act. Key releases in the search
 * box reach the search through onEventFilter.
 */
#include "ui/schools/ClassesTab.h"

#include "data/ClassSearch.h"
#include "data/Tdm.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/Look.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using Look::named;

// Each entry gives a field and its title. Their order fixes the grid positions: 0 SIDI, 1 GRA, 2
// DEN.
QVector<DBGridColumn> ClassesTab::claColumns()
{
    return {
        {QStringLiteral("SIDI"), QStringLiteral("Cod. SIDI"), {}, {}},
        {QStringLiteral("GRA"), QStringLiteral("Grado"), {}, {}},
        {QStringLiteral("DEN"), QStringLiteral("Denominazione (nuova denominazione del SIDI)"), {}, {}},
    };
}

ClassesTab::ClassesTab(QWidget *parent)
    : TabPage("Tab4", parent)
{

    PanelTopClassi = new QFrame(this);
    auto *bar = Look::barLayout(PanelTopClassi, "PanelTopClassi");
    Look::fillBackground(PanelTopClassi, Look::kLightBlue);
    bAutosizeDBGridCLA = Look::autoSizeButton(PanelTopClassi, "bAutosizeDBGridCLA");
    NavClaAdm = named(new DBNavigator(DBNavigator::kAll, PanelTopClassi), "NavClaAdm");
    cbCercaCLA = named(new QComboBox(PanelTopClassi), "cbCercaCLA", QStringLiteral("Seleziona il campo su cui cercare"));
    cbCercaCLA->addItems(ClassSearch::entries());
    // A column is chosen from the start, so typing filters at once. searchClasses passes this
    // index to ClassSearch as the column.
    cbCercaCLA->setCurrentIndex(0);
    cbCercaCLA->setMinimumWidth(130);
    eCercaCLA = named(new QLineEdit(PanelTopClassi), "eCercaCLA",
                      QStringLiteral("Inserisci testo da cercare. Cancella stringa per eliminare il filtro."));
    eCercaCLA->setPlaceholderText(QStringLiteral("Cerca..."));
    eCercaCLA->setFixedWidth(200);
    bAzzeraCercaClassi = named(new QToolButton(PanelTopClassi), "bAzzeraCercaClassi",
                               QStringLiteral("Cancella campo cerca e azzera filtro"));
    bAzzeraCercaClassi->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    LabelNumClassi = named(new QLabel(QStringLiteral("..."), PanelTopClassi), "LabelNumClassi",
                           QStringLiteral("Numero di classi di concorso visualizzate in tabella"));
    Look::setTextColor(LabelNumClassi, Look::kBlue);
    Look::setBold(LabelNumClassi);

    bar->addWidget(bAutosizeDBGridCLA);
    bar->addWidget(NavClaAdm);
    bar->addWidget(cbCercaCLA);
    bar->addWidget(eCercaCLA);
    bar->addWidget(bAzzeraCercaClassi);
    bar->addSpacing(12);
    bar->addWidget(LabelNumClassi);
    bar->addStretch(1);

    auto *header = named(new QLabel(QStringLiteral(" 4.1 Classi di concorso SIDI"), this), "LabelSchedaClassi");
    Look::setBold(header);
    auto *captions = named(new QLabel(QStringLiteral(" Cod. SIDI    Grado  Denominazione"), this), "LabelCampiClassi");

    auto *form = named(new QFrame(this), "PanelSchedaClassi");
    auto *row = new QHBoxLayout(form);
    row->setContentsMargins(4, 2, 4, 4);
    row->setSpacing(4);
    SIDI = named(new DBEdit(form), "SIDI", QStringLiteral("Codice SIDI"));
    SIDI->setFixedWidth(60);
    GRA = named(new DBEdit(form), "GRA", QStringLiteral("Grado"));
    GRA->setFixedWidth(40);
    DEN = named(new DBEdit(form), "DEN", QStringLiteral("Denominazione"));
    for (QLineEdit *e : {SIDI, GRA, DEN})
        Look::setBold(e);
    row->addWidget(SIDI);
    row->addWidget(GRA);
    row->addWidget(DEN, 1);

    DBGridCLA = named(new DBGrid(this), "DBGridCLA");
    DBGridCLA->setColumns(claColumns());
    DBGridCLA->setMultiSelect(true);
    // The selection is held as SIDI values, not row numbers, so it is the set that
    // Tdm::classSelectionCleared empties.
    DBGridCLA->setKeyField(QStringLiteral("SIDI"));
    // Position 1 is GRA in claColumns' order.
    DBGridCLA->setColumnWidthAt(1, 46);
    // The descriptions are what the operator reads: their column is as wide as the longest
    // shown, and the grid's whole width is used.
    DBGridCLA->setFitToWidth(true, 40);
    DBGridCLA->setContentWidthField(QStringLiteral("DEN"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopClassi);
    layout->addWidget(header);
    layout->addWidget(captions);
    layout->addWidget(form);
    // The stretch of 1 gives the grid all the height the bar, captions and form leave.
    layout->addWidget(DBGridCLA, 1);
}

void ClassesTab::attached()
{
    Dataset &cla = data().CLA;
    // Grid, navigator and boxes share this dataset, so moving in one moves the others.
    DBGridCLA->setDataset(&cla);
    NavClaAdm->setDataset(&cla);
    SIDI->setDataSource(&cla, QStringLiteral("SIDI"));
    GRA->setDataSource(&cla, QStringLiteral("GRA"));
    DEN->setDataSource(&cla, QStringLiteral("DEN"));
    // When Tdm signals that the class selection was cleared, the grid drops its selected keys as
    // well.
    connect(&data(), &Tdm::classSelectionCleared, DBGridCLA, &DBGrid::clearKeySelection);
    connectHandler(bAutosizeDBGridCLA, &QPushButton::clicked, this, &ClassesTab::bAutoSizeDBGridClick);
    // activated fires when the operator picks an item, even the one already chosen, so re-picking
    // a column repeats the search.
    connectHandler(cbCercaCLA, &QComboBox::activated, this, &ClassesTab::cbCercaCLAClick);
    // A line edit has no key-release signal. The filter below turns each release into a search,
    // including keys that do not change the text.
    eCercaCLA->installEventFilter(this);
    connectHandler(bAzzeraCercaClassi, &QToolButton::clicked, this, &ClassesTab::bAzzeraCercaClassiClick);
    connectHandler(DBGridCLA, &DBGrid::titleClicked, this, &ClassesTab::DBGridCLATitleClick);
    connectHandler(DBGridCLA, &QAbstractItemView::doubleClicked, this, &ClassesTab::DBGridISCDblClick);
}

bool ClassesTab::onEventFilter(QObject *watched, QEvent *event)
{
    if (watched == eCercaCLA && event->type() == QEvent::KeyRelease)
        eCercaCLAKeyUp();
    // The result is always the base class's, so this check never stops the event itself.
    return TabPage::onEventFilter(watched, event);
}

void ClassesTab::Tab4Show()
{
    // Runs each time the tab is shown, through shown(). Unlike the schools tab, it does not
    // autosize the grid here.
    host().setMemberSearchEnabled(false);
}

void ClassesTab::bAutoSizeDBGridClick()
{
    // Only on request here: the bar's button is the one place the class grid is autosized.
    host().AutoSizeDBGrid(DBGridCLA);
}
