/*
 * Maps the choices of the state, role and grade lists to sets of field writes on the ISC dataset
 * of a Tdm, and applies such a set to the current member. The entry lists are built once, on first
 * use, and returned by reference. stateWrites and roleWrites take the chosen tag and gradeWrites
 * takes the caption. setFields puts ISC into edit, writes each field in order and commits through
 * CommitISC.
 */
#include "data/MemberRecord.h"

#include "data/Tdm.h"

#include <exception>

const QStringList &MemberRecord::stateEntries()
{
    // The letters after "=" are the codes stateWrites stores in STATO for tags 1 to 5, in this
    // order.
    static const QStringList entries{
        QStringLiteral("ISCRITTO = I"),    QStringLiteral("FUORI PROVINCIA = F"), QStringLiteral("PENSIONATO = Q"),
        QStringLiteral("EX ISCRITTO = X"), QStringLiteral("DELEGA = D"),
    };
    return entries;
}

const QStringList &MemberRecord::roleEntries()
{
    // Same codes, in the same order, as roleWrites writes for tags 1 to 5.
    static const QStringList entries{QStringLiteral("TI"), QStringLiteral("TD"), QStringLiteral("NT"),
                                     QStringLiteral("ATA"), QStringLiteral("FM")};
    return entries;
}

const QStringList &MemberRecord::gradeEntries()
{
    static const QStringList entries{QStringLiteral("INFANZIA"), QStringLiteral("PRIMARIA"),
                                     QStringLiteral("SECONDARIA I GRADO"), QStringLiteral("SECONDARIA II GRADO")};
    return entries;
}

MemberRecord::Writes MemberRecord::stateWrites(int tag)
{
    const QVariant null;
    switch (tag) {
    case 0:
        return {{QStringLiteral("STATO"), null}};
    case 1:
        return {{QStringLiteral("STATO"), QStringLiteral("I")}};
    case 2:
        return {{QStringLiteral("STATO"), QStringLiteral("F")}};
    case 3:
        return {{QStringLiteral("STATO"), QStringLiteral("Q")}};
    case 4:
        // A former member keeps no way into the web pages.
        return {{QStringLiteral("STATO"), QStringLiteral("X")},
                {QStringLiteral("USN"), null},
                {QStringLiteral("PSW"), null}};
    // A delegation also sets the role to NT.
    case 5:
        return {{QStringLiteral("STATO"), QStringLiteral("D")}, {QStringLiteral("RUOLO"), QStringLiteral("NT")}};
    // An unknown tag gives no writes; setFields then still edits and commits ISC without changing
    // a field.
    default:
        return {};
    }
}

MemberRecord::Writes MemberRecord::roleWrites(int tag)
{
    const QVariant null;
    const QString ente = QStringLiteral("ENTE");
    const QString settore = QStringLiteral("SETTORE");
    const QString tesoro = QStringLiteral("TESORO");
    const QString orvia = QStringLiteral("ORVIA");
    switch (tag) {
    case 0:
        // Tag 0 clears ABI too; among the other tags only TI writes ABI, so the rest leave it as
        // it was.
        return {{QStringLiteral("RUOLO"), null}, {ente, null}, {settore, null}, {QStringLiteral("ABI"), null}};
    case 1:
        return {{QStringLiteral("RUOLO"), QStringLiteral("TI")},
                {ente, tesoro},
                {settore, orvia},
                {QStringLiteral("ABI"), QStringLiteral("SI")}};
    case 2:
        return {{QStringLiteral("RUOLO"), QStringLiteral("TD")}, {ente, tesoro}, {settore, orvia}};
    case 3:
        // NT clears ENTE and puts SETTORE to "30" instead of ORVIA.
        return {{QStringLiteral("RUOLO"), QStringLiteral("NT")}, {ente, null}, {settore, QStringLiteral("30")}};
    case 4:
        return {{QStringLiteral("RUOLO"), QStringLiteral("ATA")}, {ente, tesoro}, {settore, orvia}};
    case 5:
        return {{QStringLiteral("RUOLO"), QStringLiteral("FM")}, {ente, null}, {settore, null}};
    default:
        return {};
    }
}

MemberRecord::Writes MemberRecord::gradeWrites(const QString &caption)
{
    // Parallel to gradeEntries(): e.g. PRIMARIA, at index 1, writes CODMAT EEEE.
    static const QStringList codes{QStringLiteral("AAAA"), QStringLiteral("EEEE"), QStringLiteral("MMMM"),
                                   QStringLiteral("SSSS")};
    // Clearing the grade keeps the subject code: it may have been typed apart from it.
    if (caption == QLatin1String("CANCELLA"))
        return {{QStringLiteral("GRADO"), QVariant()}};
    const int at = gradeEntries().indexOf(caption);
    // An unknown caption gives no writes.
    if (at < 0)
        return {};
    return {{QStringLiteral("GRADO"), caption}, {QStringLiteral("CODMAT"), codes.at(at)}};
}

bool MemberRecord::hasCurrentMember(const Tdm &data)
{
    const Dataset &isc = data.ISC;
    // There is a current member when ISC is open and either holds records or is not browsing, so
    // an empty dataset being inserted into still counts.
    return isc.isActive() && !(isc.isEmpty() && isc.state() == Dataset::State::Browse);
}

void MemberRecord::setFields(Tdm &data, const Writes &writes, bool saveAnyway)
{
    if (!hasCurrentMember(data))
        return;
    Dataset &isc = data.ISC;
    // With saveAnyway, a failed write is held so that the values written so far are still
    // committed before the error is rethrown. Without it, the error propagates at once and
    // CommitISC is not called.
    std::exception_ptr failure;
    try {
        isc.edit();
        for (const FieldWrite &w : writes)
            isc.setValue(w.field, w.value);
    } catch (...) {
        if (!saveAnyway)
            throw;
        failure = std::current_exception();
    }
    // If CommitISC itself throws, its error propagates and any held failure is dropped.
    data.CommitISC();
    if (failure)
        std::rethrow_exception(failure);
}
