/*
 * Reads the first worksheet of an Excel 97-2003 workbook through the freexl library into a
 * StagingTable, one cell at a time. A scope guard closes the library handle on every way out of
 * read(), including the thrown errors. Each library failure becomes an Italian message about the
 * file: missing, damaged, locked with a password, or without sheets. Cell values are turned into
 * text by their type, and only non-empty text is stored in the grid.
 */
#include "import/XlsReader.h"

#include "import/CellText.h"
#include "import/ImportFileError.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace {

// Rows between progress calls. A final call with the full row count always follows the loop, so
// the last partial batch is reported too.
constexpr unsigned kProgressEvery = 2000;

// Closes the workbook however the read ends.
class Workbook
{
public:
    // Runs on every way out of read(), including each throw, so no open handle outlives the call.
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

QString textOf(const FreeXL_CellValue &v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return CellText::number(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(v.value.text_value);
    case FREEXL_CELL_DATE:
    // Dates and date-times arrive as text from the library and are passed on as that text, apart
    // from the midnight trim below.
    case FREEXL_CELL_DATETIME: {
        // The library gives "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"; midnight is a plain date.
        QString s = QString::fromUtf8(v.value.text_value);
        // For example, a value ending in " 00:00:00" loses exactly those nine characters and only
        // its date part remains.
        if (s.endsWith(QLatin1String(" 00:00:00")))
            s.chop(9);
        return s;
    }
    // Any other cell type, empty cells included, yields an empty string, which read() then leaves
    // unset in the grid.
    default:
        return QString();
    }
}

} // namespace

bool XlsReader::isCompoundFile(const QByteArray &bytes)
{
    // Compares only the first eight bytes with a fixed signature; input shorter than that never
    // matches.
    return bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

StagingTable XlsReader::read(const QString &path, const LoadProgress &progress)
{
    const QString name = QFileInfo(path).fileName();
    const QString damaged =
        QStringLiteral("Il file \"%1\" non si può leggere come foglio di calcolo Excel: è danneggiato o incompleto.").arg(name);
    const QString locked = QStringLiteral("Il file \"%1\" è protetto da password: aprilo con il foglio di calcolo, "
                                          "togli la password, salvalo e caricalo di nuovo.")
                               .arg(name);
    Workbook book;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &book.handle);
    if (rc == FREEXL_FILE_NOT_FOUND)
        throw ImportFileError(QStringLiteral("Impossibile aprire il file \"%1\": il file non esiste o non è leggibile.").arg(name));
    if (rc != FREEXL_OK)
        throw ImportFileError(damaged);
    // An encrypted workbook opens "successfully" without a handle.
    if (!book.handle)
        throw ImportFileError(locked);
    unsigned int info = 0;
    if (freexl_get_info(book.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw ImportFileError(locked);
    if (freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw ImportFileError(QStringLiteral("Il file \"%1\" non contiene fogli di lavoro.").arg(name));
    // Index 0 selects the first worksheet; the other sheets are never read.
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK)
        throw ImportFileError(damaged);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK)
        throw ImportFileError(damaged);

    // One extra grid row because sheet row r lands in grid row r + 1, which leaves row 0 as the
    // empty header; a 3-row sheet gives a 4-row grid.
    StagingTable grid(columns, int(rows) + 1);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // A single unreadable cell aborts the whole read instead of leaving a gap in the grid.
            if (freexl_get_cell_value(book.handle, r, c, &v) != FREEXL_OK)
                throw ImportFileError(damaged);
            const QString text = textOf(v);
            if (!text.isEmpty())
                grid.setCell(c, int(r) + 1, text);
        }
        if (progress && (r + 1) % kProgressEvery == 0)
            progress(r + 1, rows);
    }
    if (progress)
        progress(rows, rows);
    return grid;
}
