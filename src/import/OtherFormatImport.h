#pragma once

#include "import/ImportRun.h"

class StagingModel;

// Members from files in the other column layout, registered with the role "FM",
// as not paying, living in the province "OR"; and the grid's date correction.
class OtherFormatImport : public ImportRun
{
public:
    OtherFormatImport(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks);

    void ImportaDaAltroFileCSV();
    // Rewrites column 17 of the grid: "/" becomes "."; what is then not 10 characters long is emptied.
    static void CorreggiData(StagingModel &grid);

    static const QString kInsertSql;

    enum Column {
        Cognome = 0, Nome = 1, Cellulare = 2, Telefono = 3, Grado = 5, Comune = 6, Indirizzo = 7, CodiceFiscale = 10,
        Note1 = 11, Note4 = 14, DataDaCorreggere = 17
    };

    // "Inf", "Prim", "Med", "Sup" (trimmed, letter case counts); anything else gives an empty text.
    static QString grade(QStringView code);

private:
    void endOfRun();
};
