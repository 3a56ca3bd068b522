#pragma once

#include "import/ImportHooks.h"

#include <QString>

class StagingTable;

// Puts a chosen file into the staging grid. The last four characters of its path
// decide how it is read, letter case included, as the operators have always known it.
class ImportFileLoader
{
public:
    enum class Form { None, Spreadsheet, Semicolon, EmailReport };

    static Form formOf(const QString &path);
    // Reads the file into `table`; a path of no known form reads nothing and leaves
    // the grid as it is. Throws ImportFileError; the grid is then left as a failed
    // read leaves it (empty cells; for a spreadsheet also one column fewer and the
    // header numbered).
    static void load(const QString &path, StagingTable &table, const LoadProgress &progress = {});
    // The spreadsheet form on bytes already read (`name` words the messages).
    static void loadSpreadsheetBytes(const QByteArray &bytes, const QString &name, StagingTable &table,
                                     const LoadProgress &progress = {});

private:
    static void loadSpreadsheet(const QString &path, StagingTable &table, const LoadProgress &progress);
};
