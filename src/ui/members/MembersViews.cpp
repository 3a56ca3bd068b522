// The member views chosen on the grid's own bar: the date of the last change made by the
// imports, and the rows the operator selected.
#include "ui/members/MembersTab.h"

#include "data/MemberViews.h"
#include "data/Tdm.h"
#include "ui/main/TabHost.h"

#include <QDateTimeEdit>

#include <exception>

void MembersTab::bFiltraPerUltimaModificaClick(QObject *sender)
{
    const QDate day = DataUltimaModifica->date();
    Dataset &isc = data().ISC;
    std::exception_ptr failure;
    try {
        isc.setFiltered(false);
        const QString sql = MemberViews::lastChangeSql(sender ? sender->objectName() : QString());
        if (!sql.isEmpty())
            isc.open(sql, {{QStringLiteral("DATA"), day}});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        host().ContaIscritti();
        return;
    }
    try {
        host().ContaIscritti();
    } catch (...) {
    }
    std::rethrow_exception(failure);
}

void MembersTab::bSelezionatiClick()
{
    SelectFromDBGridISC();
    host().ContaIscritti();
    host().setViewName(QStringLiteral("SELEZIONATI"));
}
