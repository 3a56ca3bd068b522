#pragma once

#include "import/ImportHooks.h"
#include "import/StagingTable.h"

#include <QByteArray>
#include <QString>

// Reads the first worksheet of an Office Open XML workbook (.xlsx) or of an
// OpenDocument spreadsheet (.ods). Grid row k holds sheet row k and grid column j
// sheet column j + 1; the header row is left empty.
class XlsxReader
{
public:
    // `name` only words the messages. Throws ImportFileError for damaged content.
    static StagingTable readBytes(const QByteArray &bytes, const QString &name, const LoadProgress &progress = {});
    static bool isZip(const QByteArray &bytes);
};
