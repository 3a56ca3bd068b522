/*
 * Corrects fields of the members in the ISC dataset: it derives the school grade from the role
 * text, and copies a school's alias and municipality from the SCU dataset by matching the office.
 * Each correction has a one-member form acting on the current record and a form for every shown
 * member, which asks for confirmation first and runs through walkShown(). walkShown() counts
 * progress through optional callbacks and puts the cursor back on the member that was current, by
 * ID, even when a step throws. Refusals raise SilentAbort after a warning or a declined question.
 * IsValidEmail is a standalone check of an address's shape.
 */
#include "record/MemberCorrections.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/Tdm.h"

#include <QHash>

// The grade values written into the GRADO field; they are compared as text elsewhere, so their
// spelling must not change.
const QString MemberCorrections::kInfanzia = QStringLiteral("INFANZIA");
const QString MemberCorrections::kPrimaria = QStringLiteral("PRIMARIA");
const QString MemberCorrections::kSecondariaPrimo = QStringLiteral("SECONDARIA I GRADO");
const QString MemberCorrections::kSecondariaSecondo = QStringLiteral("SECONDARIA II GRADO");

namespace {

const QString kUff = QStringLiteral("UFF");
const QString kSede = QStringLiteral("SEDE");
const QString kComune = QStringLiteral("COMUNE");
const QString kQualifica = QStringLiteral("QUALIFICA");
const QString kGrado = QStringLiteral("GRADO");
const QString kId = QStringLiteral("ID");

const QString kSkippedNote = QStringLiteral("N.B. I campi non confrontabili o vuoti saranno saltati.");

// A case-insensitive substring test, so "EL" also matches inside a longer word.
bool contains(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// An infanzia member keeps its grade even when the role text contains "EL".
bool primaryRule(const QString &q, const QString &grade)
{
    return contains(q, "EL") && grade != MemberCorrections::kInfanzia;
}

bool lowerSecondaryRule(const QString &q)
{
    return contains(q, "EQ");
}

bool upperSecondaryRule(const QString &q)
{
    // The second test is already covered by the first, since "SUPER." contains "SUP".
    return contains(q, "SUP") || contains(q, "SUPER.");
}

// Swallows every exception, so clean-up after a failure cannot replace the error being rethrown.
template <typename F>
void quietly(F &&f) noexcept
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// The schools of the schools view by their office, as a locate would find them (the first
// shown school with that office), read once for a whole run instead of once per member.
class MemberCorrections::SchoolIndex
{
public:
    // An inactive SCU, or one without the UFF, NOME or COMUNE field, leaves the index empty and
    // every find() returns null.
    explicit SchoolIndex(Dataset &scu)
    {
        if (!scu.isActive())
            return;
        const int uff = scu.fieldIndex(kUff);
        const int nome = scu.fieldIndex(QStringLiteral("NOME"));
        const int comune = scu.fieldIndex(kComune);
        if (uff < 0 || nome < 0 || comune < 0)
            return;
        m_schools.reserve(scu.recordCount());
        for (int row = 0; row < scu.recordCount(); ++row) {
            const QVariant office = scu.valueAt(row, uff);
            if (office.isNull())
                continue;
            const QString key = office.toString();
            // Only the first row with a given office is kept, matching what a locate would return;
            // rows with a null office are skipped.
            if (!m_schools.contains(key))
                m_schools.insert(key, School{scu.valueAt(row, nome), scu.valueAt(row, comune)});
        }
    }

    const School *find(const QString &office) const
    {
        auto it = m_schools.constFind(office);
        return it == m_schools.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, School> m_schools;
};

MemberCorrections::MemberCorrections(Tdm &dm, CorrectionProgress progress)
    : m_dm(dm), m_progress(std::move(progress))
{
}

// The first matching rule wins: role text "EL SUP" with grade "PRIMARIA" gives PRIMARIA. A null
// string means no rule matched.
QString MemberCorrections::gradeForOne(const QString &q, const QString &grade)
{
    if (primaryRule(q, grade))
        return kPrimaria;
    if (lowerSecondaryRule(q))
        return kSecondariaPrimo;
    if (upperSecondaryRule(q))
        return kSecondariaSecondo;
    return {};
}

// Every rule is tested and the last match wins: the same "EL SUP" gives SECONDARIA II GRADO here.
// The SUPPL test is case-sensitive and is checked only at the start of the text.
QString MemberCorrections::gradeForAll(const QString &q, const QString &grade)
{
    QString result;
    if (primaryRule(q, grade))
        result = kPrimaria;
    if (lowerSecondaryRule(q))
        result = kSecondariaPrimo;
    // "SUPPL..." names a supply teacher of any order, not the upper secondary school.
    if (upperSecondaryRule(q) && !q.startsWith(QLatin1String("SUPPL")))
        result = kSecondariaSecondo;
    return result;
}

void MemberCorrections::AggiornaGradoScolastico()
{
    Dataset &isc = m_dm.ISC;
    const QString q = isc.value(kQualifica).toString();
    if (q.isEmpty()) {
        Dialogs::warn(QStringLiteral("ORVIA NOVA: verifica campo"), QStringLiteral("Il campo *Ruolo-qualifica* è vuoto."));
        throw SilentAbort{};
    }
    const QString grade = gradeForOne(q, isc.value(kGrado).toString());
    // No rule: nothing to write, and no edit left open on the form for nothing.
    if (grade.isNull())
        return;
    isc.edit();
    isc.setValue(kGrado, grade);
    isc.post();
}

void MemberCorrections::AggiornaComuneAlias()
{
    Dataset &isc = m_dm.ISC;
    const QString office = isc.value(kUff).toString();
    if (office.isEmpty()) {
        Dialogs::warn(QStringLiteral("Orvia Nova: verifica campo"), QStringLiteral("Il campo *Ufficio* è vuoto."));
        throw SilentAbort{};
    }
    // The index is built from the whole SCU dataset on every call to this one-member correction.
    const SchoolIndex schools(m_dm.SCU);
    const School *school = schools.find(office);
    if (!school) {
        Dialogs::warn(QStringLiteral("Orvia Nova: verifica collegamento fra i campi"),
                      QStringLiteral("Nessuna corrispondenza trovata."));
        return;
    }
    // The same member stays current even when the new alias moves it in a sorted view.
    const Dataset::Bookmark member = isc.bookmark();
    isc.edit();
    isc.setValue(kSede, school->alias);
    isc.setValue(kComune, school->municipality);
    isc.post();
    isc.gotoBookmark(member);
}

void MemberCorrections::AggiornaGradoScolasticoTutti()
{
    if (Dialogs::ask(QStringLiteral("ORVIA NOVA: richiesta di conferma"),
                     QStringLiteral("Procedere con l'aggiornamento del *Grado scolastico* in base al confronto con il "
                                    "campo *Ruolo-Qualifica* degli iscritti visualizzati?")
                         + kMsgBreak + kMsgBreak + kSkippedNote)
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    Dataset &isc = m_dm.ISC;
    // Each step sees the current shown member; `updated` counts only the members actually written,
    // for the progress callback.
    walkShown([&](int &updated) {
        const QString q = isc.value(kQualifica).toString();
        if (q.isEmpty())
            return;
        const QString grade = gradeForAll(q, isc.value(kGrado).toString());
        // The edit is opened and posted even when no rule matched, leaving the grade as it was.
        isc.edit();
        if (!grade.isNull())
            isc.setValue(kGrado, grade);
        isc.post();
        report(++updated);
    });
}

void MemberCorrections::AggiornaComuneAliasTutti()
{
    if (Dialogs::ask(QStringLiteral("Orvia Nova: richiesta di conferma"),
                     QStringLiteral("Procedere con l'aggiornamento dei campi *Comune* e *Alias istituto* mediante "
                                    "confronto con il campo *Ufficio* degli iscritti selezionati?")
                         + kMsgBreak + kMsgBreak + kSkippedNote)
        != Dialogs::Answer::Yes)
        throw SilentAbort{};
    Dataset &isc = m_dm.ISC;
    // Built once before the loop, so the SCU dataset is read a single time for the whole run.
    const SchoolIndex schools(m_dm.SCU);
    walkShown([&](int &updated) {
        const QString office = isc.value(kUff).toString();
        // An empty office is skipped like a missing one: it names no school.
        if (office.isEmpty())
            return;
        const School *school = schools.find(office);
        if (!school)
            return;
        report(++updated);
        isc.edit();
        isc.setValue(kSede, school->alias);
        isc.setValue(kComune, school->municipality);
        isc.post();
    });
}

void MemberCorrections::walkShown(const std::function<void(int &updated)> &step)
{
    Dataset &isc = m_dm.ISC;
    // The member is remembered by ID rather than by bookmark because the walk moves the cursor
    // over every shown row.
    const QVariant member = isc.isEmpty() ? QVariant() : isc.value(kId);
    try {
        // Called before reading recordCount(), so the total reflects whatever the callback does.
        if (m_progress.recount)
            m_progress.recount();
        const int total = isc.recordCount();
        int read = 0;
        int updated = 0;
        // One model reset at the end instead of signals for every member.
        Dataset::Bulk bulk(isc);
        for (isc.first(); !isc.eof(); isc.next()) {
            ++read;
            if (m_progress.read)
                m_progress.read(read, total);
            step(updated);
        }
    } catch (...) {
        quietly([&] { returnToMember(member); });
        throw;
    }
    returnToMember(member);
}

// A null ID, from an empty dataset, or an inactive dataset leaves the cursor wherever the walk
// ended.
void MemberCorrections::returnToMember(const QVariant &id)
{
    Dataset &isc = m_dm.ISC;
    if (!id.isNull() && isc.isActive())
        isc.locate(kId, id);
}

void MemberCorrections::report(int updated) const
{
    if (m_progress.updated)
        m_progress.updated(updated);
}

bool MemberCorrections::IsValidEmail(const QString &text)
{
    const int at = text.indexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    if (text.contains(QLatin1String("..")) || text.contains(QLatin1String("@@")) || text.contains(QLatin1String(".@")))
        return false;
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('@')))
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    // Splitting at the first '@' means any second '@' ends up in the domain and fails the
    // allowed-character test below.
    if (local.isEmpty() || domain.size() < 5)
        return false;
    const int dot = domain.indexOf(QLatin1Char('.'));
    // The first dot of the domain must have at least two characters after it, counting any later
    // dots.
    if (dot < 0 || domain.size() - dot - 1 < 2)
        return false;
    auto allowed = [](QChar c) {
        const ushort u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '-'
            || u == '_' || u == '+';
    };
    // Letters, digits and . - _ + only, ASCII only: an accented letter or a space makes the
    // address invalid.
    for (QChar c : local + domain) {
        if (!allowed(c))
            return false;
    }
    return true;
}
