// The members' web credentials: drawn for the current member, or cleared.
#include "ui/record/RecordTab.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/MemberCredentials.h"
#include "data/MemberRecord.h"
#include "data/Tdm.h"

// Shows a message and returns when there is no member, and throws SilentAbort if the operator
// declines. Otherwise the current row gets a USN built from its ID and m_numbers(kUserBound), and
// a PSW from m_numbers(kPasswordBound), and is then committed.
void RecordTab::bGeneraCredenzialiClick()
{
    Dataset &isc = data().ISC;
    if (!hasMember()) {
        Dialogs::current().showMessage(
            QStringLiteral("Impossibile generare le credenziali: gli iscritti non sono ancora stati inseriti."));
        return;
    }
    if (Dialogs::current().messageBox(QStringLiteral("Orvia Nova: conferma inserimento nuove credenziali"),
                                      QStringLiteral("Generare nuove credenziali per ") + memberDescription()
                                          + QStringLiteral(" ?") + kMsgBreak + kMsgBreak
                                          + QStringLiteral("N.B. Eventuali credenziali già inserite verranno "
                                                           "sovrascritte."),
                                      Dialogs::Icon::Question, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    // A member still being typed has no identifier until the database gives it one: the
    // user name is made of it.
    if (isc.isNull(QStringLiteral("ID")))
        data().CommitISC();
    isc.edit();
    // The ID is read after the possible commit above, so a new member already has the identifier
    // the database assigned.
    const qint64 id = isc.value(QStringLiteral("ID")).toLongLong();
    isc.setValue(QStringLiteral("USN"), MemberCredentials::userName(id, m_numbers(MemberCredentials::kUserBound)));
    isc.setValue(QStringLiteral("PSW"), MemberCredentials::password(m_numbers(MemberCredentials::kPasswordBound)));
    data().CommitISC();
}

// Same checks and confirmation as bGeneraCredenzialiClick but with a warning icon; here only USN
// and PSW change.
void RecordTab::bCancellaCredenzialiClick()
{
    if (!hasMember()) {
        Dialogs::current().showMessage(
            QStringLiteral("Impossibile cancellare le credenziali: gli iscritti non sono ancora stati inseriti."));
        return;
    }
    if (Dialogs::current().messageBox(QStringLiteral("Orvia Nova: conferma modifiche"),
                                      QStringLiteral("Cancellare le credenziali di ") + memberDescription()
                                          + QStringLiteral(" ?"),
                                      Dialogs::Icon::Warning, Dialogs::Buttons::YesNo)
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    // Both fields are set to null in one call. Unlike setMemberField(), this call passes true as
    // the last argument.
    MemberRecord::setFields(data(), {{QStringLiteral("USN"), QVariant()}, {QStringLiteral("PSW"), QVariant()}}, true);
}
