#pragma once

#include "import/ImportHooks.h"
#include "import/StagingTable.h"

#include <QString>

class QIODevice;

// Reads a workbook (Excel 97-2003 .xls, or the zipped .xlsx and .ods) in a child
// process of our own, the small reader program beside the main one. The libraries
// that parse these files can be driven out of bounds by a damaged workbook, or stop
// the process on one of their own assertions; in a child process such a fault, or
// any other end without a complete answer, becomes a clear message about the file
// and the program goes on.
//
// The child writes frames to its standard output: a 32-bit length, then a record
// (progress, error message, grid size, one grid row, end). The parent trusts none of
// it: a frame out of bounds is a damaged answer.
class XlsProcessReader
{
public:
    // The reader program: set by setProgram, else beside the running program, else in
    // the program folder of the build.
    static QString program();
    static void setProgram(const QString &path);

    // Grid row k holds sheet row k and grid column j sheet column j + 1; the header row
    // is left empty. Throws ImportFileError.
    static StagingTable read(const QString &path, const LoadProgress &progress = {});

    // The child's side: reads `path` here and writes the frames to `out`. The exit code
    // of the reader program: 0 read, 1 refused with a message, 2 any other failure.
    static int serve(const QString &path, QIODevice &out);

    // Turns the reader program's whole output into the grid, as read() does as the
    // frames arrive. Throws ImportFileError for an incomplete or malformed answer.
    static StagingTable decode(const QByteArray &output, const QString &name);
};
