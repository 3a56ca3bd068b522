// The classes grid and the bar above it: the search on one column, its reset, sorting by
// a title click, and the double click that opens the record form.
#include "ui/schools/ClassesTab.h"

#include "data/ClassSearch.h"
#include "data/Tdm.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <exception>

void ClassesTab::eCercaCLAKeyUp()
{
    searchClasses(false);
}

void ClassesTab::cbCercaCLAClick()
{
    // A column just chosen searches the box's text as it stands.
    searchClasses(true);
}

void ClassesTab::searchClasses(bool asTyped)
{
    Dataset &cla = data().CLA;
    const QString text = eCercaCLA->text();
    const int position = cbCercaCLA->currentIndex();
    std::exception_ptr failure;
    try {
        // With no column chosen the condition set before stays.
        if (!ClassSearch::field(position).isEmpty())
            cla.setFilter(ClassSearch::condition(position, text, asTyped));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!text.isEmpty()) {
        cla.setFiltered(true);
    } else {
        cla.setFiltered(false);
        if (cla.isActive())
            cla.first();
    }
    if (cla.isActive())
        host().ContaClassi();
    if (failure)
        std::rethrow_exception(failure);
}

void ClassesTab::bAzzeraCercaClassiClick()
{
    eCercaCLA->clear();
    data().CLA.setFiltered(false);
    if (data().CLA.isActive())
        host().ContaClassi();
}

void ClassesTab::DBGridCLATitleClick(int position)
{
    Dataset &cla = data().CLA;
    if (!cla.isActive() || cla.isEmpty())
        return;
    DBGridCLA->clearTitleBold();
    const QString field = DBGridCLA->fieldAt(position);
    // The first click sorts descending, the next one ascending, and so on.
    const bool descending = !(cla.sortField() == field && cla.sortDescending());
    cla.setSort(field, descending);
    DBGridCLA->setTitleBoldAt(position, true);
}

void ClassesTab::DBGridISCDblClick()
{
    host().showPage(1);
}

void ClassesTab::ResetClassesTab()
{
    cbCercaCLA->setCurrentIndex(0);
    eCercaCLA->clear();
    LabelNumClassi->setText(QStringLiteral("..."));
    DBGridCLA->clearTitleBold();
    DBGridCLA->clearKeySelection();
    if (!isAttached())
        return;
    Dataset &cla = data().CLA;
    cla.setFiltered(false);
    cla.setFilter(QString());
    cla.clearSort();
}
