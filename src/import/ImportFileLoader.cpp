/*
 * Loads a file chosen for import into the staging table, choosing the reader by the last four
 * characters of its path. A compound-file or zip spreadsheet that is not locked is read by a
 * separate reader program; other bytes go to the in-process zip reader, which also reports an
 * empty or locked file. After any failed spreadsheet read the table keeps cleared cells, loses its
 * first column and gets a numbered header, and the error is thrown on.
 */
#include "import/ImportFileLoader.h"

#include "import/EmailReportReader.h"
#include "import/ImportFileError.h"
#include "import/SemicolonReader.h"
#include "import/StagingTable.h"
#include "import/XlsProcessReader.h"
#include "import/XlsReader.h"
#include "import/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool holdsEncryptedPackage(const QByteArray &bytes)
{
    // The stream name written in UTF-16 little-endian, the way a compound file stores names. This
    // is a plain search through the bytes, so any occurrence counts.
    static const QByteArray stream = QByteArrayLiteral("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0");
    return bytes.contains(stream);
}

QString lockedMessage(const QString &name)
{
    return QStringLiteral("Il file \"%1\" è protetto da password: aprilo con il foglio di calcolo, "
                          "togli la password, salvalo e caricalo di nuovo.")
        .arg(name);
}

} // namespace

ImportFileLoader::Form ImportFileLoader::formOf(const QString &path)
{
    // The comparison is case-sensitive, so "DATA.XLS" gives None. "xlsx" has no dot because only
    // four characters are compared.
    const QString tail = path.right(4);
    if (tail == QLatin1String(".xls") || tail == QLatin1String("xlsx") || tail == QLatin1String(".ods"))
        return Form::Spreadsheet;
    if (tail == QLatin1String(".csv"))
        return Form::Semicolon;
    if (tail == QLatin1String(".txt"))
        return Form::EmailReport;
    return Form::None;
}

void ImportFileLoader::load(const QString &path, StagingTable &table, const LoadProgress &progress)
{
    switch (formOf(path)) {
    case Form::Spreadsheet:
        loadSpreadsheet(path, table, progress);
        break;
    case Form::Semicolon:
        SemicolonReader::readFile(path, table, progress);
        break;
    case Form::EmailReport:
        EmailReportReader::readFile(path, table, progress);
        break;
    // An unknown extension leaves the table as it was.
    case Form::None:
        break;
    }
}

void ImportFileLoader::loadSpreadsheet(const QString &path, StagingTable &table, const LoadProgress &progress)
{
    const QString name = QFileInfo(path.trimmed()).fileName();
    table.clearCells();
    QFile f(path.trimmed());
    if (!f.open(QIODevice::ReadOnly)) {
        table.removeFirstColumn();
        table.numberHeader();
        throw ImportFileError(QStringLiteral("Impossibile aprire il file \"%1\": il file non esiste o non è leggibile.").arg(name));
    }
    QByteArray bytes = f.readAll();
    f.close();
    // A compound file that is not locked, or any zip, goes to the reader program. A locked
    // compound file falls through to loadSpreadsheetBytes, which reports the lock.
    if ((XlsReader::isCompoundFile(bytes) && !holdsEncryptedPackage(bytes)) || XlsxReader::isZip(bytes)) {
        bytes.clear(); // the reader program reads the file itself
        try {
            StagingTable sheet = XlsProcessReader::read(path.trimmed(), progress);
            sheet.numberHeader();
            // The table is replaced only after the whole sheet has been read, so a partly read
            // sheet is never shown.
            table = std::move(sheet);
        } catch (...) {
            table.removeFirstColumn();
            table.numberHeader();
            throw;
        }
        return;
    }
    loadSpreadsheetBytes(bytes, name, table, progress);
}

void ImportFileLoader::loadSpreadsheetBytes(const QByteArray &bytes, const QString &name, StagingTable &table,
                                            const LoadProgress &progress)
{
    table.clearCells();
    try {
        if (bytes.isEmpty())
            throw ImportFileError(QStringLiteral("Il file \"%1\" è vuoto: non c'è nulla da caricare.").arg(name));
        if (XlsReader::isCompoundFile(bytes)) // an .xls is only read from its file; here only the lock can be told
            throw ImportFileError(holdsEncryptedPackage(bytes)
                                      ? lockedMessage(name)
                                      : QStringLiteral("Il file \"%1\" non si può leggere come foglio di calcolo.").arg(name));
        // Reached only by bytes that are neither empty nor a compound file, such as a damaged file
        // with a spreadsheet's name; the zip reader reports those.
        StagingTable sheet = XlsxReader::readBytes(bytes, name, progress);
        sheet.numberHeader();
        table = std::move(sheet);
    } catch (...) {
        // What a failed read always leaves: empty cells under a numbered header, one column fewer.
        table.removeFirstColumn();
        table.numberHeader();
        throw;
    }
}
