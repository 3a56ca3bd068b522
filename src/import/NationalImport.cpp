/*
 * Adds to the member table each row of a national-registry export whose tax code has the right
 * form and is not registered yet. Members that already exist are skipped, not updated. Each row is
 * first checked through MemberLookup and then inserted with one prepared statement. The cell
 * values come from NationalRules. On any error the end-of-run steps still run, and then the error
 * goes on to the caller.
 */
#include "import/NationalImport.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "import/MemberLookup.h"
#include "import/NationalRules.h"
#include "import/SqlStatement.h"
#include "import/StagingTable.h"

// SETTORE is always 'ORVIA' and STATO is always 'I'. Every other column is bound per row.
const QString NationalImport::kInsertSql = QStringLiteral(
    "INSERT INTO ISC (CF,COGN,NOME,NDATA,ISCDATA,NUM,UFF,MAT,QUALIFICA,ENTE,MODDATA2,RCOM,RPROV,IND,CAP,TEL,CELL,EMAIL,SETTORE,RUOLO,PAGANTE,STATO)\n"
    "VALUES (:CF,:COGN,:NOME,:NDATA,:ISCDATA,:NUM,:UFF,:MAT,:QUALIFICA,:ENTE,:MODDATA2,:RCOM,:RPROV,:IND,:CAP,:TEL,:CELL,:EMAIL,'ORVIA',:RUOLO,:PAGANTE,'I')");

namespace {

// An invalid date, which NationalRules::date gives for a cell that is not 10 characters long, is
// sent as a typed null date.
QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : SqlStatement::nullDate();
}

// Only a null text becomes SQL NULL. An empty but non-null text is stored as empty.
QVariant textOrNull(const QString &s)
{
    return s.isNull() ? SqlStatement::nullText() : QVariant(s);
}

} // namespace

NationalImport::NationalImport(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks)
    : ImportRun(dm, grid, hooks)
{
}

void NationalImport::ImportaDaDbNazionale()
{
    if (!confirm(QStringLiteral("Orvia Nova: richiesta di conferma"),
                 QStringLiteral("Procedere con l'importazione dei nuovi iscritti?") + kMsgBreak + kMsgBreak
                     + QStringLiteral("N.B. I dati degli iscritti già inseriti NON saranno MODIFICATI.")))
        return;
    // The result list is cleared and the row count set before anything is read. This way the
    // page's progress and its list refer to this run only.
    clearLines();
    setRowCount(dataRows());
    setTitle(QStringLiteral("Iscritti inseriti"));
    m_dm.ISC.open(kDefaultMemberView);
    // The lookup and the insert are prepared once and reused for every row. Each exists call runs
    // anew, so a code inserted earlier in this run counts as registered if it appears again in a
    // later row.
    MemberLookup lookup(m_dm.Conn);
    SqlStatement insert(m_dm.Conn, kInsertSql);
    // Read once, so every member inserted by one run gets the same MODDATA2.
    const QDate today = QDate::currentDate();
    try {
        // Row 0 of the grid is not read. Data rows are numbered 1 to dataRows().
        for (int p = 1; p <= dataRows(); ++p) {
            showRow(p);
            const QString cf = text(NationalRules::CodiceFiscale, p);
            const QString key = cf.trimmed();
            // A blank tax code skips the row silently. A non-blank code of the wrong form adds a
            // "!" line, which finished also counts.
            if (key.isEmpty())
                continue;
            // A title row, or anything else that is no tax code, would become a member.
            if (!NationalRules::isTaxCodeForm(key)) {
                addLine(QStringLiteral("! riga %1: codice fiscale non valido").arg(p));
                continue;
            }
            try {
                // The check and the insert use the code as read, untrimmed. Only the form check
                // uses the trimmed key.
                if (lookup.exists(cf))
                    continue;
                // The line is added before the insert. If the insert fails, the line is already in
                // the list and counted.
                addLine(QStringLiteral("+ ") + text(NationalRules::Cognome, p) + QLatin1Char(' ') + text(NationalRules::Nome, p));
                // The qualification is read once because it fills two columns: QUALIFICA as it is,
                // and RUOLO through NationalRules::role.
                const QString qualification = text(NationalRules::RuoloQualifica, p);
                insert.exec({
                    {QStringLiteral("CF"), SqlStatement::text(cf)},
                    {QStringLiteral("COGN"), SqlStatement::text(text(NationalRules::Cognome, p).toUpper())},
                    {QStringLiteral("NOME"), SqlStatement::text(text(NationalRules::Nome, p).toUpper())},
                    {QStringLiteral("NDATA"), dateOrNull(NationalRules::date(cell(NationalRules::DataNascita, p)))},
                    {QStringLiteral("ISCDATA"), dateOrNull(NationalRules::date(cell(NationalRules::DataIscrizione, p)))},
                    {QStringLiteral("NUM"), SqlStatement::text(text(NationalRules::NumIscrizione, p))},
                    {QStringLiteral("UFF"), SqlStatement::text(text(NationalRules::Ufficio, p))},
                    {QStringLiteral("MAT"), SqlStatement::text(text(NationalRules::Materia, p))},
                    {QStringLiteral("QUALIFICA"), SqlStatement::text(qualification)},
                    {QStringLiteral("ENTE"), SqlStatement::text(text(NationalRules::EntePagante, p))},
                    {QStringLiteral("MODDATA2"), today},
                    {QStringLiteral("RCOM"), SqlStatement::text(NationalRules::firstTrimmed(cell(NationalRules::ComuneRes, p), 50).toUpper())},
                    {QStringLiteral("RPROV"), SqlStatement::text(NationalRules::firstTrimmed(cell(NationalRules::ProvRes, p), 50))},
                    {QStringLiteral("IND"), SqlStatement::text(NationalRules::address(cell(NationalRules::Indirizzo, p), cell(NationalRules::Civico, p)))},
                    {QStringLiteral("CAP"), SqlStatement::text(NationalRules::firstTrimmed(cell(NationalRules::Cap, p), 5))},
                    {QStringLiteral("TEL"), SqlStatement::text(NationalRules::firstTrimmed(cell(NationalRules::Telefono, p), 15))},
                    {QStringLiteral("CELL"), SqlStatement::text(NationalRules::firstTrimmed(cell(NationalRules::Cellulare, p), 15))},
                    {QStringLiteral("EMAIL"), SqlStatement::text(NationalRules::firstTrimmed(cell(NationalRules::Email, p), 50))},
                    {QStringLiteral("RUOLO"), textOrNull(NationalRules::role(qualification))},
                    {QStringLiteral("PAGANTE"), textOrNull(NationalRules::paying(cell(NationalRules::Pagante, p)))},
                });
            } catch (...) {
                // Adds the row to the error message. The outer catch then runs endOfRun quietly
                // and rethrows the same error.
                rethrowAt(QStringLiteral("riga %1 del file").arg(p));
            }
        }
    } catch (...) {
        quietly([&] { endOfRun(); });
        throw;
    }
    endOfRun();
}

// Reopens the default member view, so the members just inserted appear in it. The page is then
// told to recount, and the cursor goes to the first member.
void NationalImport::endOfRun()
{
    finished();
    m_dm.ISC.open(kDefaultMemberView);
    membersReopened();
    m_dm.ISC.first();
}
