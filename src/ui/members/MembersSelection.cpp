// The rows the operator selected in the member grid: the view of just those members, and
// hiding or showing them in the ordinary lists.
#include "ui/members/MembersTab.h"

#include "app/Dialogs.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"
#include "ui/main/ButtonImages.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QAction>
#include <QMenu>

#include <exception>

namespace {

void warnNothingSelected()
{
    Dialogs::warn(QStringLiteral("Orvia Nova: controllo selezione"), QStringLiteral("Seleziona almeno un iscritto"));
}

} // namespace

void MembersTab::SelectFromDBGridISC()
{
    struct Forget
    {
        DBGrid *grid;
        ~Forget() { grid->clearKeySelection(); }
    } forget{DBGridISC};
    const QList<QVariant> ids = DBGridISC->keySelection().keys();
    if (ids.isEmpty()) {
        warnNothingSelected();
        return;
    }
    data().ISC.open(MemberViews::selectedSql(ids));
}

void MembersTab::NascondiIscrittiSelezionati()
{
    setVisibility(true);
}

void MembersTab::MostraIscrittiSelezionati()
{
    setVisibility(false);
}

void MembersTab::setVisibility(bool hide)
{
    const QList<QVariant> ids = DBGridISC->keySelection().keys();
    std::exception_ptr failure;
    if (ids.isEmpty()) {
        warnNothingSelected();
    } else {
        // All the members or none: a long selection takes several statements.
        Tdm &dm = data();
        try {
            // Marking members again is harmless: a lost connection runs it all on the new one.
            dm.Conn.guarded([&] {
                dm.Conn.startTransaction();
                try {
                    for (const QString &statement : MemberViews::visibilityStatements(ids, hide))
                        dm.FQ.execSql(statement);
                    dm.Conn.commit();
                } catch (...) {
                    if (dm.Conn.inTransaction())
                        dm.Conn.rollback();
                    throw;
                }
            });
        } catch (...) {
            failure = std::current_exception();
        }
    }
    DBGridISC->clearKeySelection();
    // The open view runs again: hidden members leave the ordinary lists, shown ones "NASCOSTI".
    try {
        // Taken off line meanwhile: the grid keeps what it shows.
        if (data().ISC.isActive() && !data().Conn.isOffline())
            data().ISC.refresh();
    } catch (...) {
        if (!failure)
            throw;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void MembersTab::bNascondiMostraClick()
{
    if (m_hideShowMenu)
        m_hideShowMenu->deleteLater();
    auto *menu = new QMenu(window());
    menu->setObjectName(QStringLiteral("MenuNascondiMostra"));
    QFont big = menu->font();
    big.setPointSize(12);
    menu->setFont(big);
    QAction *hide = menu->addAction(ButtonImages::icon(ButtonImages::Hide),
                                    QStringLiteral("Nascondi gli iscritti selezionati in tabella"));
    hide->setData(0);
    QAction *show = menu->addAction(ButtonImages::icon(ButtonImages::Show),
                                    QStringLiteral("Mostra gli iscritti selezionati in tabella"));
    show->setData(1);
    for (QAction *a : {hide, show}) {
        a->setIconVisibleInMenu(true);
        connectHandler(a, &QAction::triggered, this, [this, a] { OnClickMostraNascondiHandler(a); });
    }
    m_hideShowMenu = menu;
    // From now on a right click in the window, on the grid too, opens this menu.
    host().setContextMenu(menu);
    Dialogs::current().popupMenu(menu, bNascondiMostra->menuPoint());
}

void MembersTab::OnClickMostraNascondiHandler(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    if (item->data().toInt() == 0)
        NascondiIscrittiSelezionati();
    else if (item->data().toInt() == 1)
        MostraIscrittiSelezionati();
}
