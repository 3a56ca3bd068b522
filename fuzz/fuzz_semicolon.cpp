// libFuzzer target: the semicolon form, from raw bytes through decoding, line
// splitting and the quote-toggling field split into the staging grid.
#include "import/SemicolonReader.h"
#include "import/StagingTable.h"
#include "import/TextFileDecoder.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = TextFileDecoder::decode(bytes);
    StagingTable grid;
    SemicolonReader::readText(text, grid);
    // Every line is a row and no row is wider than the grid.
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.row(r).size() != grid.columnCount())
            __builtin_trap();
    return 0;
}
