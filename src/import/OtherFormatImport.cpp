/*
 * Imports members from a file in the other column layout. A member is inserted only when its tax
 * code is not registered; existing members are left alone. Most columns are taken as they are, and
 * province, role and paying are fixed. The grade and note columns are turned into single texts.
 * CorreggiData is separate from the import: it rewrites the date column of the grid itself,
 * through the model, before any import.
 */
#include "import/OtherFormatImport.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "import/MemberLookup.h"
#include "import/NationalRules.h"
#include "import/SqlStatement.h"
#include "import/StagingModel.h"

// RPROV, RUOLO and PAGANTE are fixed in the SQL text. NDATA is always bound as a null date.
const QString OtherFormatImport::kInsertSql = QStringLiteral(
    "INSERT INTO ISC (CF,COGN,NOME,GRADO,NDATA,MODDATA2,RCOM,RPROV,IND,TEL,CELL,RUOLO,PAGANTE,NOTE)\n"
    "VALUES (:CF,:COGN,:NOME,:GRADO,:NDATA,:MODDATA2,:RCOM,'OR',:IND,:TEL,:CELL,'FM','NO',:NOTE)");

OtherFormatImport::OtherFormatImport(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks)
    : ImportRun(dm, grid, hooks)
{
}

QString OtherFormatImport::grade(QStringView code)
{
    const QStringView t = code.trimmed();
    if (t == QLatin1String("Inf"))
        return QStringLiteral("INFANZIA");
    if (t == QLatin1String("Prim"))
        return QStringLiteral("PRIMARIA");
    if (t == QLatin1String("Med"))
        return QStringLiteral("SECONDARIA I GRADO");
    if (t == QLatin1String("Sup"))
        return QStringLiteral("SECONDARIA II GRADO");
    // The text returned is empty, not null. An unknown grade is therefore stored as an empty text,
    // not as NULL.
    return QString(QLatin1String(""));
}

void OtherFormatImport::ImportaDaAltroFileCSV()
{
    if (!confirm(QStringLiteral("Orvia Nova: richiesta di conferma"),
                 QStringLiteral("Procedere con l'importazione dei nuovi iscritti?") + kMsgBreak + kMsgBreak
                     + QStringLiteral("N.B. I dati degli iscritti già inseriti NON saranno MODIFICATI.")))
        return;
    clearLines();
    setTitle(QStringLiteral("Iscritti inseriti"));
    m_dm.ISC.open(kAllMembers);
    MemberLookup lookup(m_dm.Conn);
    SqlStatement insert(m_dm.Conn, kInsertSql);
    const QDate today = QDate::currentDate();
    try {
        // Unlike the national import, no tax-code form check is made here. Any non-blank code is
        // looked up and, if it is not found, inserted.
        for (int p = 1; p <= dataRows(); ++p) {
            showRow(p);
            const QString cf = text(CodiceFiscale, p);
            if (cf.trimmed().isEmpty())
                continue;
            try {
                if (lookup.exists(cf))
                    continue;
                addLine(QStringLiteral("+ ") + text(Cognome, p) + QLatin1Char(' ') + text(Nome, p));
                QStringList notes;
                // Columns 11 to 14 are each trimmed and then joined by single blanks. Empty notes
                // still add a separator, so "a", "", "b", "" gives "a  b ".
                for (int c = Note1; c <= Note4; ++c)
                    notes << cell(c, p).trimmed().toString();
                insert.exec({
                    {QStringLiteral("CF"), SqlStatement::text(cf.left(16))},
                    {QStringLiteral("COGN"), SqlStatement::text(text(Cognome, p).toUpper())},
                    {QStringLiteral("NOME"), SqlStatement::text(text(Nome, p).toUpper())},
                    {QStringLiteral("GRADO"), SqlStatement::text(grade(cell(Grado, p)))},
                    {QStringLiteral("NDATA"), SqlStatement::nullDate()},
                    {QStringLiteral("MODDATA2"), today},
                    {QStringLiteral("RCOM"), SqlStatement::text(NationalRules::firstTrimmed(cell(Comune, p), 50))},
                    {QStringLiteral("IND"), SqlStatement::text(NationalRules::firstTrimmed(cell(Indirizzo, p), 80))},
                    {QStringLiteral("TEL"), SqlStatement::text(NationalRules::firstTrimmed(cell(Telefono, p), 15))},
                    {QStringLiteral("CELL"), SqlStatement::text(NationalRules::firstTrimmed(cell(Cellulare, p), 15))},
                    {QStringLiteral("NOTE"), SqlStatement::text(notes.join(QLatin1Char(' ')))},
                });
            } catch (...) {
                rethrowAt(QStringLiteral("riga %1 del file").arg(p));
            }
        }
    } catch (...) {
        // endOfRun runs quietly so that the error which stopped the run is the one rethrown.
        quietly([&] { endOfRun(); });
        throw;
    }
    endOfRun();
}

void OtherFormatImport::endOfRun()
{
    finished();
    // The view is reopened on all members, hidden ones too, so that the new members appear
    // whatever their state.
    m_dm.ISC.open(kAllMembers);
    membersReopened();
    m_dm.ISC.first();
}

void OtherFormatImport::CorreggiData(StagingModel &grid)
{
    grid.modify([](StagingTable &t) {
        // If the grid has fewer than 18 columns, nothing is changed.
        if (DataDaCorreggere >= t.columnCount())
            return; // every cell of the column reads empty and stays so
        // Row 0 of the grid is not changed.
        for (int r = 1; r < t.rowCount(); ++r) {
            QString d = t.cell(DataDaCorreggere, r);
            d.replace(QLatin1Char('/'), QLatin1Char('.'));
            // "25/12/1970" becomes "25.12.1970", which has 10 characters and is kept. "1/2/1970"
            // becomes "1.2.1970", which has 8 characters and is emptied.
            t.setCell(DataDaCorreggere, r, d.size() == 10 ? d : QString());
        }
    });
}
