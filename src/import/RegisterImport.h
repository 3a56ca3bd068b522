#pragma once

#include "import/ImportRun.h"

// Replaces the whole schools table or the whole competition-classes table with the
// rows of the grid.
class RegisterImport : public ImportRun
{
public:
    RegisterImport(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks);

    // Schools get the numbers of their grid rows as identifiers.
    void ImportaScuole();
    void ImportaClassi();

    // "I GRADO" -> "1", "II GRADO" -> "2", "T" -> "T", compared exactly; otherwise null.
    static QString classGrade(QStringView cell);

private:
    void moveSchoolGeneratorPast(int highestId);
};
