#pragma once

#include "import/ImportHooks.h"
#include "import/StagingTable.h"

#include <QString>

// Reads the first worksheet of an Excel 97-2003 workbook (.xls). Grid row k holds
// sheet row k and grid column j sheet column j + 1; the header row is left empty.
class XlsReader
{
public:
    // Throws ImportFileError for a file that is damaged or locked with a password.
    static StagingTable read(const QString &path, const LoadProgress &progress = {});
    // Bytes that begin as a compound file: an Excel 97-2003 workbook, or any workbook
    // saved with a password.
    static bool isCompoundFile(const QByteArray &bytes);
};
