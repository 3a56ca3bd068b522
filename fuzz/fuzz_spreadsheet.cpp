// libFuzzer target: the spreadsheet loaders. Bytes that start like a compound file go
// through the .xls reader (a child process reading from a file), the rest through the
// .xlsx / .ods reader. A damaged file must end in ImportFileError, never a crash.
#include "import/ImportFileError.h"
#include "import/ImportFileLoader.h"
#include "import/StagingTable.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    StagingTable grid;
    try {
        if (bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0"))) {
            static QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("fuzz.xls"));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            f.write(bytes);
            f.close();
            ImportFileLoader::load(path, grid);
        } else {
            ImportFileLoader::loadSpreadsheetBytes(bytes, QStringLiteral("fuzz.xlsx"), grid);
        }
    } catch (const ImportFileError &) {
        // A clear message for a bad file is the expected outcome.
    }
    return 0;
}
