#pragma once

#include "import/ImportRun.h"

// Inserts the members of a national-registry export whose tax code is not yet
// registered (hidden members count as registered); existing members are not touched.
class NationalImport : public ImportRun
{
public:
    NationalImport(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks);

    void ImportaDaDbNazionale();

    // The identifier is left out: the driver sends a null for a required column as 0,
    // and the database fills it from GEN_ID_ISC only when it is null.
    static const QString kInsertSql;

private:
    void endOfRun();
};
