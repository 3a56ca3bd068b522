// The schools grid and the bar above it: the kind filter, the list of the selected
// schools, the search on one column, its reset, and sorting by a title click.
#include "ui/schools/SchoolsTab.h"

#include "app/Dialogs.h"
#include "data/SchoolRegister.h"
#include "data/Tdm.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include <exception>

void SchoolsTab::cbFiltroScuoleClick()
{
    const int chosen = cbFiltroScuole->currentIndex();
    if (chosen < 0 || chosen >= SchoolRegister::kindFilters().size())
        return;
    Dataset &scu = data().SCU;
    scu.setFiltered(false);
    eCercaScuola->clear();
    const SchoolRegister::KindFilter &filter = SchoolRegister::kindFilters().at(chosen);
    std::exception_ptr failure;
    try {
        if (chosen == SchoolRegister::kSelectedFilter)
            SelectFromDBGridSCU();
        else
            scu.open(filter.sql);
    } catch (...) {
        failure = std::current_exception();
    }
    // With nothing selected the caption and the count still follow the choice.
    host().setViewName(filter.caption);
    if (scu.isActive())
        host().ContaScuole();
    if (failure)
        std::rethrow_exception(failure);
}

void SchoolsTab::SelectFromDBGridSCU()
{
    const QList<QVariant> ids = DBGridSCU->keySelection().keys();
    if (ids.isEmpty()) {
        Dialogs::warn(QStringLiteral("Orvia Nova: controllo selezione"), QStringLiteral("Seleziona almeno una scuola"));
        return;
    }
    data().SCU.open(SchoolRegister::selectedSql(ids));
}

void SchoolsTab::eCercaScuolaKeyUp()
{
    searchSchools(false);
}

void SchoolsTab::cbCercaScuolaClick()
{
    // A column just chosen searches the box's text as it stands.
    searchSchools(true);
}

void SchoolsTab::searchSchools(bool asTyped)
{
    Dataset &scu = data().SCU;
    const QString text = eCercaScuola->text();
    const int position = cbCercaScuola->currentIndex();
    std::exception_ptr failure;
    try {
        // With no column chosen the condition set before stays.
        if (!SchoolRegister::searchField(position).isEmpty())
            scu.setFilter(SchoolRegister::searchCondition(position, text, asTyped));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!text.isEmpty()) {
        scu.setFiltered(true);
    } else {
        scu.setFiltered(false);
        if (scu.isActive())
            scu.first();
    }
    if (scu.isActive())
        host().ContaScuole();
    if (failure)
        std::rethrow_exception(failure);
}

void SchoolsTab::bAzzeraCercaScuoleClick()
{
    eCercaScuola->clear();
    data().SCU.setFiltered(false);
    if (data().SCU.isActive())
        host().ContaScuole();
}

void SchoolsTab::DBGridSCUTitleClick(int position)
{
    Dataset &scu = data().SCU;
    if (!scu.isActive() || scu.isEmpty())
        return;
    DBGridSCU->clearTitleBold();
    const QString field = DBGridSCU->fieldAt(position);
    // The first click sorts descending, the next one ascending, and so on.
    const bool descending = !(scu.sortField() == field && scu.sortDescending());
    scu.setSort(field, descending);
    DBGridSCU->setTitleBoldAt(position, true);
}

QList<QVariant> SchoolsTab::selectedSchools() const
{
    // Only what the operator sees selected is written to: a school the search hides is not.
    QList<QVariant> out;
    const Dataset &scu = data().SCU;
    const KeySelection &keys = DBGridSCU->keySelection();
    if (keys.isEmpty() || !scu.isActive())
        return out;
    QSet<QString> shown;
    for (int row : keys.shownRows(scu))
        shown.insert(keys.keyAt(scu, row).toString());
    for (const QVariant &key : keys.keys()) {
        if (shown.contains(key.toString()))
            out << key;
    }
    return out;
}

void SchoolsTab::showWholeFilter()
{
    Dataset &scu = data().SCU;
    scu.setFiltered(false);
    // Otherwise the filter bar would still count only the schools found.
    if (scu.isActive())
        host().ContaScuole();
}

void SchoolsTab::reselectRow(int row)
{
    Dataset &scu = data().SCU;
    DBGridSCU->clearKeySelection();
    if (!scu.isActive() || scu.isEmpty())
        return;
    scu.setCurrentRow(row - 1);
    DBGridSCU->selectKeys({scu.value(QStringLiteral("ID"))});
}

void SchoolsTab::ResetSchoolsTab()
{
    cbFiltroScuole->setCurrentIndex(-1);
    cbCercaScuola->setCurrentIndex(-1);
    eCercaScuola->clear();
    cbCodScuola->setCurrentIndex(-1);
    LabelCod->clear();
    DBGridSCU->clearTitleBold();
    DBGridSCU->clearKeySelection();
    if (!isAttached())
        return;
    Dataset &scu = data().SCU;
    scu.setFiltered(false);
    scu.setFilter(QString());
    scu.clearSort();
}
