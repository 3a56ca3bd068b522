/*
 * Replaces a register table with the grid once the operator confirms. The table is emptied first;
 * then each data row whose first cell is not empty is appended and filled, and everything is
 * committed at the end. Because append posts the record filled before it, an append or commit
 * failure is reported at the last row filled, while a failure during filling is reported at the
 * current row; rethrowAt adds that location. On any failure a pending insert is cancelled. Schools
 * take their grid row number as identifier, so the school generator is moved past the highest one
 * after both success and failure.
 */
#include "import/RegisterImport.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "import/StagingTable.h"

namespace {

const QString kCaption = QStringLiteral("Orvia Nova: conferma cancellazione dati");

// School layout: grid column -> SCU column.
const char *const kSchoolColumns[] = {"TIPO", "COMUNE", "NOME", "IND", "TEL", "MAIL", "DS", "DSREG"};

// A null text becomes an empty text, so an empty cell is stored as '' rather than NULL.
QVariant cellValue(const QString &s)
{
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

} // namespace

RegisterImport::RegisterImport(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks)
    : ImportRun(dm, grid, hooks)
{
}

// The comparison is exact: "i grado" or " I GRADO" gives a null string, which the class import
// stores as NULL.
QString RegisterImport::classGrade(QStringView cell)
{
    if (cell == QLatin1String("I GRADO"))
        return QStringLiteral("1");
    if (cell == QLatin1String("II GRADO"))
        return QStringLiteral("2");
    if (cell == QLatin1String("T"))
        return QStringLiteral("T");
    return QString();
}

void RegisterImport::ImportaScuole()
{
    if (!confirm(kCaption, QStringLiteral("Attenzione, il processo di importazione cancellerà in modo irreversibile tutte le "
                                          "scuole attualmente registrate.")
                               + kMsgBreak + kMsgBreak + QStringLiteral("Sicuro di voler procedere?")))
        return;
    // Deletion and generator reset happen before any row is read; the confirmation above is the
    // only guard.
    m_dm.Conn.execSql(QStringLiteral("DELETE FROM SCU"));
    m_dm.Conn.execSql(QStringLiteral("ALTER SEQUENCE GEN_SCU RESTART WITH 0"));
    m_dm.GEN.open(QStringLiteral("SELECT GEN_ID(GEN_SCU, 1) AS ID FROM RDB$DATABASE"));
    Dataset &scu = m_dm.SCU;
    scu.close();
    scu.open();
    // highest is the last grid row whose fields were all set. It names the row in errors and feeds
    // the generator move.
    int highest = 0;
    try {
        for (int r = 1; r <= dataRows(); ++r) {
            // Skipped rows still use up their number, because identifiers follow r.
            if (cell(0, r).isEmpty())
                continue;
            try {
                scu.append(); // posts the school before, and draws an identifier from GEN_SCU
            } catch (...) {
                // append first posts the school filled in the previous pass, so a failure here
                // belongs to row highest.
                rethrowAt(QStringLiteral("riga %1 del file").arg(highest));
            }
            try {
                // Example: filling grid rows 1, 2 and 4 gives schools with identifiers 1, 2 and 4.
                scu.setValue(QStringLiteral("ID"), r);
                // Grid column c goes to the SCU column at position c of kSchoolColumns, each value
                // passing through cellValue.
                for (int c = 0; c < int(std::size(kSchoolColumns)); ++c)
                    scu.setValue(QLatin1String(kSchoolColumns[c]), cellValue(text(c, r)));
                highest = r;
            } catch (...) {
                rethrowAt(QStringLiteral("riga %1 del file").arg(r));
            }
        }
        try {
            // Committing posts the last school too, so its failure is reported at highest.
            m_dm.CommitSCU();
        } catch (...) {
            rethrowAt(QStringLiteral("riga %1 del file").arg(highest));
        }
    } catch (...) {
        quietly([&] {
            // Only a record still in insert state is cancelled. The generator is moved past
            // highest anyway, because earlier schools may already be stored.
            if (scu.state() == Dataset::State::Insert)
                scu.cancel();
            moveSchoolGeneratorPast(highest);
        });
        throw;
    }
    moveSchoolGeneratorPast(highest);
}

void RegisterImport::moveSchoolGeneratorPast(int highestId)
{
    // Skipped rows leave gaps in the numbering: without this, schools added later by
    // hand would be given identifiers of imported schools.
    m_dm.GEN.open(QStringLiteral("SELECT GEN_ID(GEN_SCU, 0) AS ID FROM RDB$DATABASE"));
    // GEN_ID with 0 reads the current value without advancing it. The restart happens only when
    // highest is greater, for example highest 250 against a current value of 240.
    if (highestId > m_dm.GEN.value(QStringLiteral("ID")).toLongLong())
        m_dm.Conn.execSql(QStringLiteral("ALTER SEQUENCE GEN_SCU RESTART WITH %1").arg(highestId));
}

void RegisterImport::ImportaClassi()
{
    if (!confirm(kCaption, QStringLiteral("Attenzione, il processo di importazione cancellerà in modo irreversibile tutte le "
                                          "classi di concorso registrate.")
                               + kMsgBreak + kMsgBreak + QStringLiteral("Sicuro di voler procedere?")))
        return;
    // Classes have no generator step: no identifier is set for them here.
    m_dm.Conn.execSql(QStringLiteral("DELETE FROM CLA"));
    Dataset &cla = m_dm.CLA;
    cla.close();
    cla.open();
    int previous = 0;
    try {
        for (int r = 1; r <= dataRows(); ++r) {
            if (cell(0, r).isEmpty())
                continue;
            try {
                cla.append(); // posts the class before
            } catch (...) {
                rethrowAt(QStringLiteral("riga %1 del file").arg(previous));
            }
            try {
                // The grade is worked out before any field is set. A cell that is not recognised
                // leaves GRA null rather than an empty text.
                const QString grade = classGrade(cell(1, r));
                cla.setValue(QStringLiteral("SIDI"), cellValue(text(0, r)));
                cla.setValue(QStringLiteral("GRA"), grade.isNull() ? QVariant() : QVariant(grade));
                cla.setValue(QStringLiteral("DEN"), cellValue(text(2, r)));
                previous = r;
            } catch (...) {
                rethrowAt(QStringLiteral("riga %1 del file").arg(r));
            }
        }
        try {
            m_dm.CommitCLA();
        } catch (...) {
            rethrowAt(QStringLiteral("riga %1 del file").arg(previous));
        }
    } catch (...) {
        // The class that could not be saved must not linger as if it were being typed in.
        quietly([&] {
            if (cla.state() == Dataset::State::Insert)
                cla.cancel();
        });
        throw;
    }
}
