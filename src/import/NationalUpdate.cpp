/*
 * Updates registered members from a national-registry export. The grid is first indexed by trimmed
 * tax code. Then the code walks the member dataset and updates each member whose code is in the
 * index. There are two runs: a full update of the data that change, and a role-only update that
 * sets "TD". Both work inside a Dataset::Bulk, and both commit through endOfRun, also after an
 * error.
 */
#include "import/NationalUpdate.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "import/NationalRules.h"
#include "import/StagingTable.h"

namespace {

const QString kConfirmCaption = QStringLiteral("Orvia Nova: richiesta di conferma");
const QString kConfirmText = QStringLiteral("Procedere con l'aggiornamento dati degli iscritti già registrati?");

} // namespace

NationalUpdate::NationalUpdate(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks)
    : ImportRun(dm, grid, hooks)
{
}

QHash<QString, int> NationalUpdate::indexRows(const std::function<bool(int)> &accept) const
{
    // When a code appears in several rows, the first row wins. A row rejected by accept does not
    // take the code, so a later row with the same code can still win. For example, if rows 3 and 8
    // both hold code K and row 3 is rejected, K maps to 8.
    QHash<QString, int> first;
    first.reserve(dataRows());
    for (int r = 1; r <= dataRows(); ++r) {
        const QString key = cell(NationalRules::CodiceFiscale, r).trimmed().toString();
        if (key.isEmpty() || first.contains(key) || (accept && !accept(r)))
            continue;
        first.insert(key, r);
    }
    return first;
}

QString NationalUpdate::memberCode() const
{
    // The stored code is trimmed so that it matches the index keys, which are trimmed too.
    return m_dm.ISC.value(QStringLiteral("CF")).toString().trimmed();
}

void NationalUpdate::set(const QString &field, const QVariant &value)
{
    // Only what differs is written: most members of a yearly export have not changed.
    if (m_dm.ISC.value(field) != value)
        m_dm.ISC.setValue(field, value);
}

void NationalUpdate::AggiornaDaDbNazionale()
{
    if (!confirm(kConfirmCaption, kConfirmText + kMsgBreak + kMsgBreak
                                      + QStringLiteral("N.B. Saranno aggiornati quei dati, che possono cambiare nel tempo, "
                                                       "degli iscritti con lo stesso CF.")))
        return;
    clearLines();
    setTitle(QStringLiteral("Iscritti aggiornati"));
    Dataset &isc = m_dm.ISC;
    isc.open(kDefaultMemberView);
    isc.first();
    // Progress is counted in members, not grid rows, because this loop walks the dataset.
    setRowCount(isc.recordCount());
    const QHash<QString, int> rows = indexRows({});
    Dataset::Bulk bulk(isc); // one model reset at the end instead of signals for every member
    int count = 0;
    try {
        for (isc.first(); !isc.eof(); isc.next()) {
            showRow(++count);
            if (isc.isNull(QStringLiteral("CF")))
                continue;
            // Data rows start at 1, so the default 0 means the member's code is not in the file.
            const int row = rows.value(memberCode(), 0);
            if (row == 0)
                continue;
            try {
                LeggiDaFileNazionale(row);
            } catch (...) {
                // Both the member's place in the walk and the grid row are added to the message.
                // endOfRun then runs quietly, so the changes posted up to this member are still
                // passed to CommitISC.
                rethrowAt(QStringLiteral("iscritto %1, riga %2 del file").arg(count).arg(row));
            }
        }
    } catch (...) {
        quietly([&] { endOfRun(); });
        throw;
    }
    endOfRun();
}

void NationalUpdate::LeggiDaFileNazionale(int p)
{
    Dataset &isc = m_dm.ISC;
    // If any rule throws before the post below, such as a malformed date or non-numeric sex
    // digits, the record is not posted by this method.
    isc.edit();
    set(QStringLiteral("COGN"), text(NationalRules::Cognome, p).toUpper());
    set(QStringLiteral("NOME"), text(NationalRules::Nome, p).toUpper());
    set(QStringLiteral("SESSO"), NationalRules::sex(cell(NationalRules::CodiceFiscale, p).trimmed()));
    const QString qualification = text(NationalRules::RuoloQualifica, p);
    const QString role = NationalRules::role(qualification);
    // Role, dates and paying are written only when the rule finds a value. A blank or unknown cell
    // keeps what is stored. Names, office, subject and contacts are always written, even when the
    // cell is empty.
    if (!role.isNull())
        set(QStringLiteral("RUOLO"), role);
    const QDate born = NationalRules::date(cell(NationalRules::DataNascita, p));
    if (born.isValid())
        set(QStringLiteral("NDATA"), born);
    const QDate enrolled = NationalRules::date(cell(NationalRules::DataIscrizione, p));
    if (enrolled.isValid())
        set(QStringLiteral("ISCDATA"), enrolled);
    set(QStringLiteral("UFF"), text(NationalRules::Ufficio, p));
    set(QStringLiteral("MAT"), text(NationalRules::Materia, p));
    set(QStringLiteral("QUALIFICA"), qualification);
    // A member whose GRADO is "INFANZIA" keeps it, whatever the qualification says.
    if (isc.value(QStringLiteral("GRADO")).toString() != QLatin1String("INFANZIA")) {
        const QString grade = NationalRules::grade(qualification);
        if (!grade.isNull())
            set(QStringLiteral("GRADO"), grade);
    }
    set(QStringLiteral("ENTE"), text(NationalRules::EntePagante, p));
    const QString paying = NationalRules::paying(cell(NationalRules::Pagante, p));
    if (!paying.isNull())
        set(QStringLiteral("PAGANTE"), paying);
    set(QStringLiteral("RCOM"), NationalRules::firstTrimmed(cell(NationalRules::ComuneRes, p), 50).toUpper());
    set(QStringLiteral("RPROV"), NationalRules::firstTrimmed(cell(NationalRules::ProvRes, p), 50));
    set(QStringLiteral("IND"), NationalRules::address(cell(NationalRules::Indirizzo, p), cell(NationalRules::Civico, p)));
    set(QStringLiteral("TEL"), NationalRules::firstTrimmed(cell(NationalRules::Telefono, p), 15));
    set(QStringLiteral("CELL"), NationalRules::firstTrimmed(cell(NationalRules::Cellulare, p), 15));
    set(QStringLiteral("EMAIL"), NationalRules::firstTrimmed(cell(NationalRules::Email, p), 50));
    isc.post();
    // The line is added for every matched member, even when no field differed.
    addLine(QStringLiteral("* ") + text(NationalRules::Cognome, p) + QLatin1Char(' ') + text(NationalRules::Nome, p));
}

void NationalUpdate::AggiornaRuoloDaDbNazionale()
{
    if (!confirm(kConfirmCaption, kConfirmText + kMsgBreak + kMsgBreak
                                      + QStringLiteral("N.B. Saranno aggiornati i dati degli iscritti con stesso CF relativi a: "
                                                       "stato e ruolo.")))
        return;
    clearLines();
    Dataset &isc = m_dm.ISC;
    // All members are walked here, hidden ones too, unlike the full update.
    isc.open(kAllMembers);
    isc.first();
    // Rows matching by code but naming a "DOC..." qualification, or none, do not stop the search.
    const QHash<QString, int> rows = indexRows([this](int r) {
        // The cell is not trimmed. A qualification with a leading blank before "DOC" is therefore
        // accepted.
        const QStringView q = cell(NationalRules::RuoloQualifica, r);
        return !q.isEmpty() && q.left(3) != QLatin1String("DOC");
    });
    Dataset::Bulk bulk(isc); // one model reset at the end instead of signals for every member
    int count = 0;
    try {
        for (isc.first(); !isc.eof(); isc.next()) {
            showRow(++count);
            if (isc.isNull(QStringLiteral("CF")))
                continue;
            const int row = rows.value(memberCode(), 0);
            if (row == 0)
                continue;
            try {
                LeggiDatiPerAggiornamentoRuoloDaCodCF(row);
            } catch (...) {
                rethrowAt(QStringLiteral("iscritto %1, riga %2 del file").arg(count).arg(row));
            }
        }
    } catch (...) {
        quietly([&] { endOfRun(); });
        throw;
    }
    endOfRun();
}

void NationalUpdate::LeggiDatiPerAggiornamentoRuoloDaCodCF(int)
{
    Dataset &isc = m_dm.ISC;
    isc.edit();
    // The role is set to "TD" whatever the grid row holds, so the row number is not read here. The
    // line below uses the names stored for the member, not the file's.
    isc.setValue(QStringLiteral("RUOLO"), QStringLiteral("TD"));
    isc.post();
    addLine(QStringLiteral("D ") + isc.value(QStringLiteral("COGN")).toString() + QLatin1Char(' ')
            + isc.value(QStringLiteral("NOME")).toString());
}

void NationalUpdate::endOfRun()
{
    // The page gets the line count before the commit, so the count reaches it even if the commit
    // throws.
    finished();
    m_dm.CommitISC();
    m_dm.ISC.first();
}
