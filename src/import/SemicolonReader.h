#pragma once

#include "import/ImportHooks.h"

#include <QStringList>
#include <QStringView>

class StagingTable;

// The semicolon-separated form: the file's first line becomes the header row,
// line k + 1 becomes data row k.
class SemicolonReader
{
public:
    // A double quote toggles "inside quotes"; outside quotes ";" ends a field; every
    // other character, quotes included, belongs to the field. Fields that begin with
    // a quote are then unquoted. Fields are never trimmed.
    static QStringList splitLine(QStringView line);
    // The text between the first quote and its closing quote, "" read as one quote.
    static QString unquote(QStringView field);

    // Fills `table` from already decoded text; an empty text gives an empty grid.
    static void readText(QStringView text, StagingTable &table, const LoadProgress &progress = {});
    // Empties the grid's cells, then reads the file. Throws ImportFileError.
    static void readFile(const QString &path, StagingTable &table, const LoadProgress &progress = {});
};
