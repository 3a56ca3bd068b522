#pragma once

#include "import/ImportHooks.h"

#include <QStringList>
#include <QStringView>

class StagingTable;

// The report of an e-mail sending: one "number=address=member" line each, shown in
// three columns for viewing and sorting only.
class EmailReportReader
{
public:
    // The first three parts of the line split at every "="; "0" for a missing part.
    static QStringList splitLine(QStringView line);
    static void readText(QStringView text, StagingTable &table, const LoadProgress &progress = {});
    // Sets the three headers, then reads the file. Throws ImportFileError.
    static void readFile(const QString &path, StagingTable &table, const LoadProgress &progress = {});
};
