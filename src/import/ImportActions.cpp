/*
 * Lists the entries of the import menu with their action codes and, on a choice, hands the staging
 * grid's table to the class that carries out that action. checkBeforeMenu and run both go through
 * check, which shows a message and throws SilentAbort when the grid has fewer than two data rows.
 * run also empties the result lines through the hook before any action starts.
 */
#include "import/ImportActions.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "import/NationalImport.h"
#include "import/NationalUpdate.h"
#include "import/OtherFormatImport.h"
#include "import/ReferenceListWriter.h"
#include "import/RegisterImport.h"
#include "import/StagingModel.h"

const QVector<ImportActions::Entry> &ImportActions::menuEntries()
{
    // Built on the first call; the codes match the cases of run, and the third number is the image
    // index.
    static const QVector<Entry> entries{
        {0, QStringLiteral("IMPORTA i dati dei nuovi iscritti"), 19},
        {1, QStringLiteral("AGGIORNA i dati degli iscritti"), 2},
        {3, QStringLiteral("CORREGGI le date della colonna 17 della tabella"), -1},
        {4, QStringLiteral("IMPORTA i nuovi iscritti da un file di altro formato (ruolo FM)"), 19},
        {5, QStringLiteral("IMPORTA le scuole (sostituisce tutte le scuole registrate)"), -1},
        {6, QStringLiteral("IMPORTA le classi di concorso (sostituisce tutte le classi registrate)"), -1},
        {7, QStringLiteral("AGGIORNA l'elenco degli uffici (Orvia_Allegati\\OrviaUfficio.txt)"), -1},
        {8, QStringLiteral("AGGIORNA l'elenco dei ruoli-qualifiche (Orvia_Allegati\\OrviaRuoloQualifica.txt)"), -1},
        {9, QStringLiteral("AGGIORNA il ruolo degli iscritti (TD se non docenti di ruolo)"), 2},
    };
    return entries;
}

void ImportActions::check(const StagingTable &grid, const QString &text)
{
    // The header row is not counted: a grid of two rows (header and one data row) is refused,
    // three rows pass.
    if (grid.rowCount() - 1 < 2) {
        Dialogs::fail(QStringLiteral("Orvia Nova: verifica dati"), text);
        // Thrown after the message has been shown, so the command ends here.
        throw SilentAbort{};
    }
}

void ImportActions::checkBeforeMenu(const StagingTable &grid)
{
    check(grid, QStringLiteral("Seleziona il file XLS o CSV da cui importare i dati."));
}

void ImportActions::run(int code, Tdm &dm, StagingModel &grid, const ImportHooks &hooks)
{
    check(grid.table(), QStringLiteral("Apri il file XLS o CSV da cui importare i dati."));
    // The hook is optional and is skipped when empty.
    if (hooks.clearLines)
        hooks.clearLines();
    const StagingTable &table = grid.table();
    switch (code) {
    case 0:
        // Each action builds a fresh object over the same table and hooks; its exceptions leave
        // run unchanged.
        NationalImport(dm, table, hooks).ImportaDaDbNazionale();
        break;
    case 1:
        NationalUpdate(dm, table, hooks).AggiornaDaDbNazionale();
        break;
    case 3:
        // Code 3 works on the model itself rather than on its table, and is not given the data
        // module.
        OtherFormatImport::CorreggiData(grid);
        break;
    case 4:
        OtherFormatImport(dm, table, hooks).ImportaDaAltroFileCSV();
        break;
    case 5:
        RegisterImport(dm, table, hooks).ImportaScuole();
        break;
    case 6:
        RegisterImport(dm, table, hooks).ImportaClassi();
        break;
    case 7:
        ReferenceListWriter(dm, table, hooks).AggiornaFileUfficio();
        break;
    case 8:
        ReferenceListWriter(dm, table, hooks).AggiornaFileRuoloQualifica();
        break;
    case 9:
        NationalUpdate(dm, table, hooks).AggiornaRuoloDaDbNazionale();
        break;
    default:
        break; // code 2 and anything unknown start nothing
    }
}
