#pragma once

#include "import/ImportRun.h"

#include <QStringList>

// Writes the sorted distinct values of one column of a national-registry export
// into a text file of the program folder, for the office's other programs.
class ReferenceListWriter : public ImportRun
{
public:
    ReferenceListWriter(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks);

    // The offices (column 9 of the rows with a registration number).
    void AggiornaFileUfficio();
    // The roles and qualifications (column 11).
    void AggiornaFileRuoloQualifica();

    static QString officeListPath();
    static QString qualificationListPath();

    // Values in the locale's order ignoring letter case; values equal but for letter
    // case appear once, as first met; values that are only blanks are left out.
    static QStringList sortedDistinct(const QStringList &values);
    // Windows-1252, every line ended by CR LF, no byte-order mark.
    static QByteArray encode(const QStringList &lines);

private:
    void write(const QString &path, int testColumn, int valueColumn);
};
