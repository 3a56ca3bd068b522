// The reader program of the import page: reads one workbook (.xls, .xlsx or .ods) and
// writes its first worksheet to standard output for the program that started it.
//   orvia-xlsreader [--locale it_IT] <file>
#include "import/XlsProcessReader.h"

#include <QFile>
#include <QLocale>

#include <cstdio>

// The parsing library does not free everything on a damaged file; the process ends
// right after, so a leak here costs nothing and must not turn a read into a failure.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char **argv)
{
    int at = 1;
    if (argc == 4 && qstrcmp(argv[1], "--locale") == 0) {
        QLocale::setDefault(QLocale(QString::fromLatin1(argv[2])));
        at = 3;
    }
    if (argc != at + 1) {
        std::fputs("usage: orvia-xlsreader [--locale it_IT] <file>\n", stderr);
        return 2;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    return XlsProcessReader::serve(QFile::decodeName(argv[at]), out);
}
