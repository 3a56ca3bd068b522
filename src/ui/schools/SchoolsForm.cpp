// The school form's commands: the kind code of the selected schools and the aliases of
// every school in capitals.
#include "ui/schools/SchoolsTab.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/SchoolRegister.h"
#include "data/Tdm.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QLabel>

#include <exception>

namespace {

void warnNoSchoolSelected()
{
    Dialogs::warn(QStringLiteral("Orvia Nova: verifica scuole selezionate"), QStringLiteral("Seleziona uno o più scuole."));
}

} // namespace

void SchoolsTab::cbCodScuolaClick()
{
    const int chosen = cbCodScuola->currentIndex();
    if (chosen < 0 || chosen >= SchoolRegister::codeEntries().size())
        return;
    const int row = data().SCU.recNo();
    LabelCod->setText(SchoolRegister::codeEntries().at(chosen).code);
    const QList<QVariant> ids = selectedSchools();
    if (ids.isEmpty()) {
        warnNoSchoolSelected();
        throw SilentAbort{};
    }
    std::exception_ptr failure;
    try {
        SchoolRegister::setCode(data(), ids, LabelCod->text());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        reselectRow(row);
        return;
    }
    try {
        reselectRow(row);
    } catch (...) {
    }
    std::rethrow_exception(failure);
}

void SchoolsTab::bUppercaseDenIstClick()
{
    if (Dialogs::current().messageBox(
            QStringLiteral("Orvia Nova: conferma modifiche"),
            QStringLiteral("Trasformare tutte le denominazioni degli istituti in maiuscolo e togliere le virgolette?"),
            Dialogs::Icon::Warning, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    std::exception_ptr failure;
    try {
        SchoolRegister::uppercaseNames(data());
    } catch (...) {
        failure = std::current_exception();
    }
    // Every school is listed again: the count must say so.
    if (data().SCU.isActive())
        host().ContaScuole();
    if (failure)
        std::rethrow_exception(failure);
}
