// The school form's commands: the kind code of the selected schools, the aliases of every
// school in capitals, and the pickers of the type (selected schools), the national-registry
// name and the municipality (current school).
#include "ui/schools/SchoolsTab.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/MunicipalityDirectory.h"
#include "data/PickerValues.h"
#include "data/SchoolRegister.h"
#include "data/Tdm.h"
#include "ui/main/ButtonImages.h"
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

// cbCodScuolaClick sets the chosen kind code on every selected school that is still shown. An
// index outside codeEntries, such as -1 with nothing chosen, does nothing.
void SchoolsTab::cbCodScuolaClick()
{
    const int chosen = cbCodScuola->currentIndex();
    if (chosen < 0 || chosen >= SchoolRegister::codeEntries().size())
        return;
    // recNo is kept as read. reselectRow subtracts one for setCurrentRow, so recNo 5 puts row 4
    // current again.
    const int row = data().SCU.recNo();
    // The label shows the code before the selection is checked, so it keeps the code even when the
    // write is aborted below.
    LabelCod->setText(SchoolRegister::codeEntries().at(chosen).code);
    const QList<QVariant> ids = selectedSchools();
    if (ids.isEmpty()) {
        warnNoSchoolSelected();
        // Leaves after the warning, without writing anything or moving the row.
        throw SilentAbort{};
    }
    std::exception_ptr failure;
    try {
        // The code written is the label's text, the one just taken from the chosen entry.
        SchoolRegister::setCode(data(), ids, LabelCod->text());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        reselectRow(row);
        return;
    }
    // Even after a failed write the row and its selection are restored. An error while restoring
    // is dropped so that the write's own error is the one rethrown.
    try {
        reselectRow(row);
    } catch (...) {
    }
    std::rethrow_exception(failure);
}

void SchoolsTab::bUppercaseDenIstClick()
{
    // Any answer other than Yes, including closing the box, aborts before any school is touched.
    if (Dialogs::current().messageBox(
            QStringLiteral("Orvia Nova: conferma modifiche"),
            QStringLiteral("Trasformare tutte le denominazioni degli istituti in maiuscolo e togliere le virgolette?"),
            Dialogs::Icon::Warning, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    std::exception_ptr failure;
    try {
        // Acts on every school, not on the selection.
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

void SchoolsTab::bTipoClick()
{
    bool anySchool = false;
    QStringList types;
    std::exception_ptr failure;
    try {
        // allTypes sets anySchool, so the empty-table message can be told apart from a failed
        // read, which leaves types empty too.
        types = PickerValues::distinctSorted(SchoolRegister::allTypes(data(), &anySchool));
    } catch (...) {
        failure = std::current_exception();
    }
    // Only an empty table ends here, and it leaves the filter as it was. A failed read goes on to
    // lift the filter and is then rethrown, with no menu.
    if (!failure && !anySchool) {
        Dialogs::current().showMessage(QStringLiteral("La tabella scuole è vuota."));
        return;
    }
    // The schools the search hid come back, so that a selection over them shows whole.
    showWholeFilter();
    if (failure)
        std::rethrow_exception(failure);
    // Picking an entry calls the handler below, which writes to the schools selected at that
    // moment.
    m_typePicker->popUp(host(), types, ButtonImages::Entry,
                        [this](const ValuePicker::Choice &choice) { OnClickInserisciTipoHandler(choice); });
}

void SchoolsTab::OnClickInserisciTipoHandler(const ValuePicker::Choice &choice)
{
    const int row = data().SCU.recNo();
    const QList<QVariant> ids = selectedSchools();
    if (ids.isEmpty()) {
        warnNoSchoolSelected();
        throw SilentAbort{};
    }
    std::exception_ptr failure;
    try {
        // A cleared choice writes a null value rather than an empty caption.
        SchoolRegister::setType(data(), ids, choice.cleared() ? QVariant() : QVariant(choice.caption));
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

void SchoolsTab::bCaricaMenuUfficio()
{
    Dataset &scu = data().SCU;
    // Without a current school the name would have nowhere to go, so no menu opens.
    if (!scu.isActive() || scu.isEmpty())
        return;
    // This is read while the search still applies, because lifting the filter can change the
    // current row.
    const QVariant school = scu.value(QStringLiteral("ID"));
    QStringList offices;
    std::exception_ptr failure;
    try {
        offices = PickerValues::distinctSorted(SchoolRegister::listedOffices(data()));
    } catch (...) {
        failure = std::current_exception();
    }
    // Also after a failure: the whole filter listed, and the school chosen before current
    // again, so that the name picked is written to it.
    try {
        showWholeFilter();
        scu.locate(QStringLiteral("ID"), school);
    } catch (...) {
        // The first error is the one rethrown. A failure here after a failed read is dropped.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    m_officePicker->popUp(host(), offices, ButtonImages::Entry,
                          [this](const ValuePicker::Choice &choice) { OnClickInserisciUfficioHandler(choice); });
}

void SchoolsTab::OnClickInserisciUfficioHandler(const ValuePicker::Choice &choice)
{
    // Writes to the current school, which bCaricaMenuUfficio located again before the menu opened.
    SchoolRegister::setCurrentField(data(), QStringLiteral("UFF"), choice.cleared() ? QVariant() : QVariant(choice.caption));
}

void SchoolsTab::bComuneIstitutoClick()
{
    // The municipality table is opened before its names are read. Only the province code OR is
    // listed.
    data().ApriComuni();
    const QStringList towns = MunicipalityDirectory::namesOfProvince(data(), QStringLiteral("OR"));
    // An empty list shows a message instead of an empty menu.
    if (towns.isEmpty()) {
        Dialogs::current().showMessage(QStringLiteral("La tabella comuni è vuota."));
        return;
    }
    m_townPicker->popUp(host(), towns, ButtonImages::Entry,
                        [this](const ValuePicker::Choice &choice) { OnClickInserisciComuneIstitutoHandler(choice); });
}

void SchoolsTab::OnClickInserisciComuneIstitutoHandler(const ValuePicker::Choice &choice)
{
    // As for the office, a cleared choice writes a null value to the current school.
    SchoolRegister::setCurrentField(data(), QStringLiteral("COMUNE"),
                                    choice.cleared() ? QVariant() : QVariant(choice.caption));
}
