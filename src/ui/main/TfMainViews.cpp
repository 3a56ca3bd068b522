// The member views chosen on the connection and filter bars: the five radio buttons, the
// view menu under "Seleziona", the school-order filter, and the paying-member percentages
// that some menu views write into the filter bar.
#include "ui/main/TfMain.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/MemberViews.h"
#include "data/PayingStats.h"
#include "data/TaxCodeReview.h"
#include "data/Tdm.h"
#include "ui/db/DBGrid.h"
#include "ui/main/ButtonImages.h"
#include "ui/main/DropDownComboBox.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/members/MembersTab.h"

#include <QAction>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <exception>

namespace {

// Maps the view's icon kind to a button image. None gives an empty icon, so the entry shows no
// picture.
QIcon menuIcon(MemberViews::MenuIcon icon)
{
    switch (icon) {
    case MemberViews::MenuIcon::SchoolOrder:
        return ButtonImages::icon(ButtonImages::SchoolOrder);
    case MemberViews::MenuIcon::State:
        return ButtonImages::icon(ButtonImages::State);
    case MemberViews::MenuIcon::List:
        return ButtonImages::icon(ButtonImages::List);
    case MemberViews::MenuIcon::None:
        break;
    }
    return QIcon();
}

// The grid does not paint the half-opened view in between.
class GridPaused
{
public:
    // Painting is switched off for the object's lifetime and back on in the destructor, which runs
    // even when an exception leaves the scope. Copying is deleted so only one object restores it.
    explicit GridPaused(QWidget *grid) : m_grid(grid) { m_grid->setUpdatesEnabled(false); }
    ~GridPaused() { m_grid->setUpdatesEnabled(true); }
    GridPaused(const GridPaused &) = delete;
    GridPaused &operator=(const GridPaused &) = delete;

private:
    QWidget *m_grid;
};

} // namespace

// Builds PopMenu once, in the order of menuViews(). A view with a submenu name goes into the
// submenu of that name, created on first use and found again through the hash, so views sharing a
// name share one submenu. Each action carries the view's tag, which ShowTag reads back.
void TfMain::buildViewMenu()
{
    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    QFont big = PopMenu->font();
    big.setPointSize(12);
    PopMenu->setFont(big);
    QHash<QString, QMenu *> submenus;
    for (const MemberViews::MenuView &view : MemberViews::menuViews()) {
        QMenu *into = PopMenu;
        if (!view.submenu.isEmpty()) {
            into = submenus.value(view.submenu);
            if (!into) {
                into = PopMenu->addMenu(view.submenu);
                // Each submenu is given the 12-point font explicitly, the same as the top menu.
                into->setFont(big);
                submenus.insert(view.submenu, into);
            }
        }
        // Captions are shown as written: no accelerator is made of them.
        QString caption = view.caption;
        // For example "A&B" becomes "A&&B"; ShowTag turns it back into "A&B" at 150 for the
        // selection label.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *item = into->addAction(menuIcon(view.icon), caption);
        item->setData(view.tag);
        item->setIconVisibleInMenu(true);
        // The action itself is captured, so ShowTag reads the tag of the entry that fired.
        connectHandler(item, &QAction::triggered, this, [this, item] { ShowTag(item); });
    }
}

void TfMain::connectMemberHandlers()
{
    for (QRadioButton *r : {Radio1, Radio2, Radio3, Radio4, Radio5})
        connectHandler(r, &QRadioButton::clicked, this, &TfMain::RadioClick);
    connectHandler(bSelezionaIscritti, &QToolButton::clicked, this, &TfMain::bSelezionaIscrittiClick);
    // The button's click and its arrow open the same menu.
    connectHandler(bSelezionaIscritti, &SplitButton::dropDownClicked, this, &TfMain::bSelezionaIscrittiClick);
    connectHandler(bEsegui, &QPushButton::clicked, this, &TfMain::bEseguiClick);
    connectHandler(bTogglecbOrdine, &QToolButton::clicked, this, &TfMain::bTogglecbOrdineClick);

    // The window's own eventFilter receives the search field's events.
    eCercaIscritto->installEventFilter(this);
    connectHandler(cbCercaIscritto, &QComboBox::activated, this, &TfMain::cbCercaIscrittoClick);
    connectHandler(cbCercaIscritto, &DropDownComboBox::aboutToDropDown, this, &TfMain::cbCercaIscrittoDropDown);
    connectHandler(bAzzeraCerca, &QToolButton::clicked, this, &TfMain::bAzzeraCercaClick);
}

// ------------------------------------------------------------------ radio views

void TfMain::openRadioView()
{
    // Radio i uses radioViews().at(i), so the order of radioViews must match Radio1 to Radio5;
    // Radio3 opens entry 2. With no radio checked nothing opens and the label keeps its text.
    const QRadioButton *radios[] = {Radio1, Radio2, Radio3, Radio4, Radio5};
    for (int i = 0; i < 5; ++i) {
        if (!radios[i]->isChecked())
            continue;
        const MemberViews::RadioView &view = MemberViews::radioViews().at(i);
        openMemberView(view.sql);
        LabelSelezione->setText(view.caption);
    }
}

void TfMain::openMemberView(const QString &sql)
{
    // Radio, menu and tax-code views all open here. The school-order filter and the selected-rows
    // view call open directly instead.
    dm->ISC.openInSlices(sql);
}

// A filter left by the school-order view is switched off before the radio view opens. The count
// and the column fitting then describe the new view.
void TfMain::RadioClick()
{
    eCercaIscritto->clear();
    LabelPercentuale->clear();
    dm->ISC.setFiltered(false);
    openRadioView();
    ContaIscritti();
    Tab1->bAutoSizeDBGridISCClick();
}

// ------------------------------------------------------------------ view menu

void TfMain::bSelezionaIscrittiClick()
{
    // The label shows "..." until ShowTag sets the chosen caption. If the menu closes with no
    // choice, "..." stays.
    LabelSelezione->setText(QStringLiteral("..."));
    LabelPercentuale->clear();
    Dialogs::current().popupMenu(PopMenu, bSelezionaIscritti->menuPoint());
}

void TfMain::ShowTag(QAction *item)
{
    const int tag = item->data().toInt();
    QString caption = item->text();
    caption.replace(QLatin1String("&&"), QLatin1String("&"));

    // Filter, search text and search field are reset before any view opens, so the new view is
    // shown whole.
    dm->ISC.setFiltered(false);
    eCercaIscritto->clear();
    cbCercaIscritto->setCurrentIndex(0);

    DBGrid *grid = Tab1->DBGridISC;
    // Repainting comes back only when ShowTag returns or throws, after describe has run.
    GridPaused paused(grid);
    std::exception_ptr failure;
    QString notice;
    try {
        // The selected-rows and tax-code tags are handled before the tag lookup. A tag that
        // matches no view opens nothing, but the bar is still described.
        if (tag == MemberViews::kSelectedTag) {
            Tab1->SelectFromDBGridISC();
        } else if (tag == MemberViews::kTaxCodeTag) {
            notice = openTaxCodeView();
        } else if (const MemberViews::MenuView *view = MemberViews::menuView(tag)) {
            openMemberView(view->sql);
            // The percentage uses the record count of the view just opened as its total, so it
            // must follow the open.
            if (!view->payingOrder.isEmpty())
                calcolaPercentualePaganti(view->payingOrder);
        }
    } catch (...) {
        // The error is held so the bar and grid can be described before it goes on.
        failure = std::current_exception();
    }
    // Whatever happened above, the bar and the grid describe what is open now.
    auto describe = [&] {
        LabelSelezione->setText(caption);
        ContaIscritti();
        AutoSizeDBGrid(grid);
        grid->setColumnWidthAt(0, 150);
    };
    if (!failure) {
        describe();
        // The notice comes only after the grid is described, so the operator sees the list behind
        // it.
        if (!notice.isEmpty())
            Dialogs::inform(QStringLiteral("Orvia Nova: codici fiscali da verificare"), notice);
        return;
    }
    // The operator must read why the view did not open, not what that did to the count.
    try {
        describe();
    } catch (...) {
    }
    // The original exception is rethrown with its own type.
    std::rethrow_exception(failure);
}

// failing.ids holds every member whose tax code failed the check; viewSql reports through `shown`
// how many it put into the view. If all fit, there is no notice. For example, 500 shown of 1200
// reads "i primi 500 dei 1.200", with the Italian thousands dot.
QString TfMain::openTaxCodeView()
{
    WaitCursor wait;
    const TaxCodeReview::Failing failing = TaxCodeReview::failing(*dm);
    int shown = 0;
    openMemberView(TaxCodeReview::viewSql(failing.ids, &shown));
    if (shown >= failing.ids.size())
        return QString();
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    return QStringLiteral("Sono elencati i primi %1 dei %2 iscritti con il codice fiscale da verificare.")
               .arg(italian.toString(shown), italian.toString(qlonglong(failing.ids.size())))
           + kMsgBreak + QStringLiteral("Correggi questi e apri di nuovo l'elenco per vedere gli altri.");
}

// ------------------------------------------------------------------ school-order filter

void TfMain::bEseguiClick()
{
    // With no school order ticked the handler stops here, leaving the open view and its filter as
    // they were.
    if (!cb1->isChecked() && !cb2->isChecked() && !cb3->isChecked() && !cb4->isChecked()) {
        Dialogs::warn(QStringLiteral("Orvia Nova: controllo ordini di scuola"),
                      QStringLiteral("Non ci sono ordini di scuola selezionati"));
        throw SilentAbort{};
    }
    // The school-order query opens first. The condition built from the four boxes is set while the
    // filter is off, then switched on.
    dm->ISC.open(MemberViews::schoolOrderSql());
    dm->ISC.setFiltered(false);
    const QString key = MemberViews::schoolOrderKey(cb1->isChecked(), cb2->isChecked(), cb3->isChecked(),
                                                    cb4->isChecked());
    dm->ISC.setFilter(MemberViews::schoolOrderCondition(key));
    dm->ISC.setFiltered(true);
    LabelSelezione->setText(MemberViews::schoolOrderName());
    LabelPercentuale->clear();
    ContaIscritti();
    AutoSizeDBGrid(Tab1->DBGridISC);
}

void TfMain::bTogglecbOrdineClick()
{
    // If any box is ticked, all four are cleared; if none is, all four are ticked. cb2 alone
    // ticked leaves all four clear.
    const bool any = cb1->isChecked() || cb2->isChecked() || cb3->isChecked() || cb4->isChecked();
    for (QCheckBox *c : {cb1, cb2, cb3, cb4})
        c->setChecked(!any);
}

// ------------------------------------------------------------------ paying-member percentages

void TfMain::calcolaPercentualePaganti(const QString &grado)
{
    // FQ runs two count queries in turn, for ti and td, and is closed afterwards. total is the
    // open member view's record count.
    const qint64 total = dm->ISC.recordCount();
    dm->FQ.open(PayingStats::tiSql(grado));
    const qint64 ti = dm->FQ.recordCount();
    dm->FQ.open(PayingStats::tdSql(grado));
    const qint64 td = dm->FQ.recordCount();
    dm->FQ.close();
    LabelPercentuale->setText(PayingStats::label(ti, td, total));
}

// These four fix the grade name passed to calcolaPercentualePaganti.
void TfMain::CalcolaPercentualePagantiInfanzia()
{
    calcolaPercentualePaganti(QStringLiteral("INFANZIA"));
}

void TfMain::CalcolaPercentualePagantiPrimaria()
{
    calcolaPercentualePaganti(QStringLiteral("PRIMARIA"));
}

void TfMain::CalcolaPercentualePagantiSec1()
{
    calcolaPercentualePaganti(QStringLiteral("SECONDARIA I GRADO"));
}

void TfMain::CalcolaPercentualePagantiSec2()
{
    calcolaPercentualePaganti(QStringLiteral("SECONDARIA II GRADO"));
}

// ------------------------------------------------------------------ a new session

void TfMain::resetMemberViews()
{
    // setChecked does not emit clicked, so RadioClick does not run and no view is opened here. The
    // search field is rebuilt with "Cognome" as its only entry. When dm is null the dataset reset
    // is skipped, but the member tab is reset all the same.
    Radio1->setChecked(true);
    eCercaIscritto->clear();
    cbCercaIscritto->clear();
    cbCercaIscritto->addItem(QStringLiteral("Cognome"));
    cbCercaIscritto->setCurrentIndex(0);
    for (QCheckBox *c : {cb1, cb2, cb3, cb4})
        c->setChecked(false);
    LabelSelezione->setText(QStringLiteral("..."));
    LabelPercentuale->setText(QStringLiteral("."));
    if (dm) {
        dm->ISC.setFiltered(false);
        dm->ISC.setFilter(QString());
        dm->ISC.clearSort();
    }
    Tab1->ResetMemberTab();
}
