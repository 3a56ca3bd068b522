// The value pickers of the record form (membership state, role, grade, the school's
// municipality) and the competition-class list.
#include "ui/record/RecordTab.h"

#include "data/MemberRecord.h"
#include "data/PickerValues.h"
#include "data/Tdm.h"
#include "ui/db/DBEdit.h"
#include "ui/main/ButtonImages.h"
#include "ui/main/TabHost.h"

#include <QLayout>

#include <algorithm>
#include <exception>
#include <functional>

void RecordTab::bMenuStatoIscrizioneClick()
{
    m_statePicker->popUp(host(), MemberRecord::stateEntries(), ButtonImages::Entry,
                         [this](const ValuePicker::Choice &choice) { OnClickStatoIscrizioneHandler(choice); });
}

void RecordTab::OnClickStatoIscrizioneHandler(const ValuePicker::Choice &choice)
{
    MemberRecord::setFields(data(), MemberRecord::stateWrites(choice.tag), true);
}

void RecordTab::bMenuRuoloClick()
{
    m_rolePicker->popUp(host(), MemberRecord::roleEntries(), ButtonImages::Entry,
                        [this](const ValuePicker::Choice &choice) { OnClickRuoloHandler(choice); });
}

void RecordTab::OnClickRuoloHandler(const ValuePicker::Choice &choice)
{
    MemberRecord::setFields(data(), MemberRecord::roleWrites(choice.tag), true);
}

void RecordTab::bMenuGradoClick()
{
    m_gradePicker->popUp(host(), MemberRecord::gradeEntries(), ButtonImages::Entry,
                         [this](const ValuePicker::Choice &choice) { OnClickGradoHandler(choice); });
}

void RecordTab::OnClickGradoHandler(const ValuePicker::Choice &choice)
{
    MemberRecord::setFields(data(), MemberRecord::gradeWrites(choice.caption), true);
}

namespace {

// Reopens a register's dataset on `sql` and hands every row to `read`, also the rows a search
// on the register's tab hides: a picker offers every value, not only those searched for. The
// search is on again afterwards, and the register shows the new order.
void readWhole(Dataset &ds, const QString &sql, const std::function<void(int row)> &read)
{
    const bool searched = ds.filtered();
    std::exception_ptr failure;
    ds.disableControls();
    try {
        ds.setFiltered(false);
        ds.open(sql);
        for (int row = 0; row < ds.recordCount(); ++row)
            read(row);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        ds.setFiltered(searched);
        if (ds.isActive())
            ds.first();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    ds.enableControls();
    if (failure)
        std::rethrow_exception(failure);
}

bool hasAnyRow(Dataset &ds)
{
    if (!ds.isActive())
        return false;
    if (!ds.isEmpty() || !ds.filtered())
        return !ds.isEmpty();
    ds.disableControls();
    ds.setFiltered(false);
    const bool any = !ds.isEmpty();
    ds.setFiltered(true);
    ds.enableControls();
    return any;
}

} // namespace

void RecordTab::bCaricaComuneClick()
{
    Dataset &scu = data().SCU;
    if (!hasAnyRow(scu))
        return;
    QStringList towns;
    const int column = scu.fieldIndex(QStringLiteral("COMUNE"));
    // Ordered by municipality: the schools register shows this order from now on, as the operators know it.
    readWhole(scu, QStringLiteral("SELECT * FROM SCU ORDER BY COMUNE"), [&](int row) {
        const QVariant town = scu.valueAt(row, column);
        if (!town.isNull())
            towns << town.toString();
    });
    m_townPicker->popUp(host(), PickerValues::distinctSorted(towns), ButtonImages::Town,
                        [this](const ValuePicker::Choice &choice) { OnClickComuneHandler(choice); });
}

void RecordTab::OnClickComuneHandler(const ValuePicker::Choice &choice)
{
    MemberRecord::setFields(data(), {{QStringLiteral("COMUNE"), choice.cleared() ? QVariant() : QVariant(choice.caption)}},
                            true);
}

void RecordTab::cbClasseConcorsoSIDIDropDown()
{
    // The list takes the room of the description while it is open.
    if (!m_closedWidths)
        m_closedWidths = ClosedWidths{cbClasseConcorsoSIDI->width(), DENSIDI->minimumWidth(), DENSIDI->maximumWidth()};
    const int wide = std::min(m_closedWidths->descriptionMax, DENSIDI->width() + cbClasseConcorsoSIDI->width() - 10);
    DENSIDI->setMinimumWidth(10);
    DENSIDI->setMaximumWidth(10);
    cbClasseConcorsoSIDI->setFixedWidth(std::max(wide, m_closedWidths->list));
    if (QLayout *row = cbClasseConcorsoSIDI->parentWidget()->layout())
        row->activate();

    Dataset &cla = data().CLA;
    QStringList entries;
    QStringList codes;
    std::exception_ptr failure;
    try {
        const int sidi = cla.fieldIndex(QStringLiteral("SIDI"));
        const int den = cla.fieldIndex(QStringLiteral("DEN"));
        readWhole(cla, QStringLiteral("SELECT * FROM CLA ORDER BY DEN"), [&](int row) {
            const QString code = cla.valueAt(row, sidi).toString();
            codes << code;
            entries << code + QLatin1Char(' ') + cla.valueAt(row, den).toString();
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // Filled afresh on every drop-down, so each class is listed once.
    cbClasseConcorsoSIDI->clear();
    m_classCodes.clear();
    if (failure)
        std::rethrow_exception(failure);
    cbClasseConcorsoSIDI->addItem(ValuePicker::kCancella);
    cbClasseConcorsoSIDI->addItems(entries);
    m_classCodes = codes;
    cbClasseConcorsoSIDI->setCurrentIndex(-1);
}

void RecordTab::cbClasseConcorsoSIDICloseUp()
{
    if (!m_closedWidths)
        return;
    cbClasseConcorsoSIDI->setFixedWidth(m_closedWidths->list);
    DENSIDI->setMinimumWidth(m_closedWidths->descriptionMin);
    DENSIDI->setMaximumWidth(m_closedWidths->descriptionMax);
    m_closedWidths.reset();
}

void RecordTab::cbClasseConcorsoSIDISelect(int index)
{
    const QString entry = cbClasseConcorsoSIDI->itemText(index);
    const QString code = index > 0 ? m_classCodes.value(index - 1) : QString();
    // Back to its hint "Classe", whatever happens to the member.
    cbClasseConcorsoSIDI->setCurrentIndex(-1);
    if (index < 0 || !hasMember())
        return;
    Dataset &isc = data().ISC;
    std::exception_ptr failure;
    try {
        isc.edit();
        isc.setValue(QStringLiteral("DENSIDI"), index == 0 ? QVariant() : QVariant(entry));
        isc.setValue(QStringLiteral("MAT"), index == 0 ? QVariant() : QVariant(code));
    } catch (...) {
        failure = std::current_exception();
    }
    // Posted even after a failed write: what was written is not left pending.
    try {
        isc.post();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}
