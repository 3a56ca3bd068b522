// libFuzzer target: the e-mail report form, always three columns under its header.
#include "import/EmailReportReader.h"
#include "import/StagingTable.h"
#include "import/TextFileDecoder.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    StagingTable grid;
    EmailReportReader::readText(TextFileDecoder::decode(bytes), grid);
    if (grid.columnCount() != 3 || grid.cell(0, 0) != QStringLiteral("N° invio"))
        __builtin_trap();
    return 0;
}
