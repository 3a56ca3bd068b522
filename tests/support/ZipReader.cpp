/*
 * Loads every entry of a zip archive into memory through minizip, keyed by entry name.
 */
#include "support/ZipReader.h"

#include <unzip.h>

ZipReader::ZipReader(const QString &path)
{
    // The path is handed to minizip as UTF-8 bytes.
    unzFile zip = unzOpen64(path.toUtf8().constData());
    if (!zip)
        return;
    bool good = unzGoToFirstFile(zip) == UNZ_OK;
    while (good) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip) != UNZ_OK) {
            good = false;
            break;
        }
        // The buffer is sized from the entry's recorded uncompressed size, and the read must fill
        // it exactly.
        QByteArray data(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        const int n = unzReadCurrentFile(zip, data.data(), unsigned(data.size()));
        // Closing checks the CRC of what was read.
        if (unzCloseCurrentFile(zip) != UNZ_OK || n != data.size()) {
            good = false;
            break;
        }
        m_entries.insert(QString::fromUtf8(name), data);
        const int next = unzGoToNextFile(zip);
        // Reaching the end of the list is the normal exit and leaves `good` true.
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        good = next == UNZ_OK;
    }
    unzClose(zip);
    // Any failed step makes `ok()` false even though the entries read so far stay readable; an
    // archive with no entries is also not ok.
    m_ok = good && !m_entries.isEmpty();
}
