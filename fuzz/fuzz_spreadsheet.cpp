// libFuzzer target: the spreadsheet loaders, as the import page reaches them: the bytes
// are written to a file and loaded from it, so that workbooks (.xls, and the zipped .xlsx
// and .ods) go through the child reader program and anything else through the checks of
// the loader. A damaged file must end in ImportFileError, never a crash.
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
        static QTemporaryDir dir;
        const QString path = dir.filePath(bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0")) ? QStringLiteral("fuzz.xls")
                                                                                                 : QStringLiteral("fuzz.xlsx"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
        f.close();
        ImportFileLoader::load(path, grid);
    } catch (const ImportFileError &) {
        // A clear message for a bad file is the expected outcome.
    }
    return 0;
}
