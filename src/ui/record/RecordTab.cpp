/*
 * Builds the member record form and its four value pickers, then, once attached to the data, wires
 * every button, picker and the class list to its handler. The ISC state watcher works with
 * m_adding: while a new member is being typed, the first state other than Insert ends the add, and
 * only a return to Browse counts the member, on a later turn of the event loop.
 */
#include "ui/record/RecordTab.h"
#include "ui/record/RecordTaxCodeCheck.h"

#include "data/MemberCredentials.h"
#include "data/MemberRecord.h"
#include "data/Tdm.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBMemo.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <utility>

// Credentials draw their random numbers from NumeroCasuale until setNumberSource replaces it.
RecordTab::RecordTab(QWidget *parent)
    : TabPage("Tab2", parent), m_numbers(&MemberCredentials::NumeroCasuale)
{
    buildForm();
    m_statePicker = std::make_unique<ValuePicker>(bMenuStatoIscrizione, "MenuStatoIscrizione");
    m_rolePicker = std::make_unique<ValuePicker>(bMenuRuolo, "MenuRuolo");
    m_gradePicker = std::make_unique<ValuePicker>(bMenuGrado, "MenuGrado");
    m_townPicker = std::make_unique<ValuePicker>(bCaricaComune, "MenuComune", 10);
}

RecordTab::~RecordTab() = default;

void RecordTab::setNumberSource(NumberSource source)
{
    // An empty source falls back to NumeroCasuale, so m_numbers is never empty when credentials
    // are generated.
    m_numbers = source ? std::move(source) : NumberSource(&MemberCredentials::NumeroCasuale);
}

void RecordTab::attached()
{
    bindBoxes();
    LabelControlloCF->attach(data());

    connectHandler(bInsert_ISC, &QToolButton::clicked, this, &RecordTab::bInsert_ISCClick);
    // Counted once the save is over, not from inside it.
    connect(&data().ISC, &Dataset::stateChanged, this, [this](Dataset::State state) {
        // Insert itself keeps the add pending; any other state, including a return to Browse,
        // clears m_adding so the member is counted at most once.
        if (!m_adding || state == Dataset::State::Insert)
            return;
        m_adding = false;
        // States other than Browse drop the add without counting a member.
        if (state == Dataset::State::Browse)
            QTimer::singleShot(0, this, guarded([this] { memberAdded(); }));
    });
    connectHandler(bDelete_ISC, &QToolButton::clicked, this, &RecordTab::bDelete_ISCClick);
    const std::pair<QAbstractButton *, void (RecordTab::*)()> commands[] = {
        {bSexM, &RecordTab::bSexMClick},
        {bSexF, &RecordTab::bSexFClick},
        {bPaganteSI, &RecordTab::bPaganteSIClick},
        {bPaganteNO, &RecordTab::bPaganteNOClick},
        {bPaganteNull, &RecordTab::bPaganteNullClick},
        {bNascondi, &RecordTab::bNascondiClick},
        {bMostra, &RecordTab::bMostraClick},
        {bGeneraCredenziali, &RecordTab::bGeneraCredenzialiClick},
        {bCancellaCredenziali, &RecordTab::bCancellaCredenzialiClick},
        {bAggiornaComuneAlias, &RecordTab::bAggiornaComuneAliasClick},
        {bAggiornaGradoScolastico, &RecordTab::bAggiornaGradoScolasticoClick},
        {bVerificaMail, &RecordTab::bVerificaMailClick},
        {bCalcolaCF, &RecordTab::bCalcolaCFClick},
        {bCalcolaCFinverso, &RecordTab::bCalcolaCFinversoClick},
    };
    // Each command button calls its one-click handler through connectHandler.
    for (const auto &[button, handler] : commands)
        connectHandler(button, &QAbstractButton::clicked, this, handler);

    // The button and its arrow build the same menu.
    const std::pair<SplitButton *, void (RecordTab::*)()> pickers[] = {
        {bMenuStatoIscrizione, &RecordTab::bMenuStatoIscrizioneClick},
        {bMenuRuolo, &RecordTab::bMenuRuoloClick},
        {bMenuGrado, &RecordTab::bMenuGradoClick},
        {bCaricaComune, &RecordTab::bCaricaComuneClick},
    };
    // Every picker rebuilds its menu from the current data on each click, so the entries it offers
    // follow the data as it is at that moment.
    for (const auto &[button, build] : pickers) {
        connectHandler(button, &QToolButton::clicked, this, build);
        connectHandler(button, &SplitButton::dropDownClicked, this, build);
    }

    connectHandler(cbClasseConcorsoSIDI, &ClassListBox::droppingDown, this, &RecordTab::cbClasseConcorsoSIDIDropDown);
    connectHandler(cbClasseConcorsoSIDI, &ClassListBox::closedUp, this, &RecordTab::cbClasseConcorsoSIDICloseUp);
    connectHandler(cbClasseConcorsoSIDI, qOverload<int>(&QComboBox::activated), this,
                   &RecordTab::cbClasseConcorsoSIDISelect);

    // STATOChange is static, so each box passes itself and is recoloured from its own text
    // whenever that text changes.
    for (DBEdit *box : {SESSO, STATO, PAGANTE})
        connectHandler(box, &QLineEdit::textChanged, this, [box] { STATOChange(box); });
}

void RecordTab::Tab2Show()
{
    // Showing this tab turns the host's member search on.
    host().setMemberSearchEnabled(true);
}

bool RecordTab::hasMember() const
{
    return MemberRecord::hasCurrentMember(data());
}

QString RecordTab::memberDescription() const
{
    const Dataset &isc = data().ISC;
    // Either name being null gives the generic text instead of a half-empty "COGN NOME".
    if (!hasMember() || isc.isNull(QStringLiteral("COGN")) || isc.isNull(QStringLiteral("NOME")))
        return QStringLiteral("iscritto selezionato");
    return isc.value(QStringLiteral("COGN")).toString() + QLatin1Char(' ') + isc.value(QStringLiteral("NOME")).toString();
}
