// The member search of the connection bar: a row condition on the open view, rebuilt at
// every key released in the search box, and the reset to the checked radio's view.
#include "ui/main/TfMain.h"

#include "data/MemberSearch.h"
#include "data/Tdm.h"
#include "ui/main/DropDownComboBox.h"
#include "ui/main/OrviaApplication.h"
#include "ui/members/MembersTab.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <exception>

bool TfMain::onEventFilter(QObject *watched, QEvent *event)
{
    if (watched == eCercaIscritto && event->type() == QEvent::KeyRelease)
        eCercaIscrittoKeyUp();
    return GuardedEvents::onEventFilter(watched, event);
}

void TfMain::eCercaIscrittoKeyUp()
{
    searchMembers();
}

void TfMain::cbCercaIscrittoClick()
{
    searchMembers();
}

void TfMain::searchMembers()
{
    const QString text = eCercaIscritto->text();
    const int position = cbCercaIscritto->currentIndex();
    std::exception_ptr failure;
    try {
        // With no column chosen the condition set before stays.
        if (position >= 0 && position < MemberSearch::entries().size())
            dm->ISC.setFilter(MemberSearch::condition(position, text));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!text.isEmpty()) {
        dm->ISC.setFiltered(true);
    } else {
        dm->ISC.setFiltered(false);
        if (dm->ISC.isActive())
            dm->ISC.first();
    }
    LabelPercentuale->clear();
    // A view that failed to open has nothing to count.
    if (dm->ISC.isActive()) {
        ContaIscritti();
        AutoSizeDBGrid(Tab1->DBGridISC);
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TfMain::cbCercaIscrittoDropDown()
{
    cbCercaIscritto->clear();
    cbCercaIscritto->addItems(MemberSearch::entries());
    cbCercaIscritto->setCurrentIndex(-1);
}

void TfMain::bAzzeraCercaClick()
{
    eCercaIscritto->clear();
    LabelPercentuale->clear();
    dm->ISC.setFiltered(false);
    openRadioView();
    ContaIscritti();
    AutoSizeDBGrid(Tab1->DBGridISC);
}
