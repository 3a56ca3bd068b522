/*
 * Parses semicolon-separated text into a StagingTable. readFile decodes the file through
 * TextFileDecoder; readText splits the text into lines and each line into fields with splitLine,
 * which unquotes fields through unquote. The finished grid then replaces the table in one move.
 */
#include "import/SemicolonReader.h"

#include "import/StagingTable.h"
#include "import/TextFileDecoder.h"

namespace {

constexpr int kProgressEvery = 2000; // lines between two progress reports

} // namespace

QStringList SemicolonReader::splitLine(QStringView line)
{
    QStringList fields;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Example: a;"b;c";d gives the fields a, "b;c" and d, and the middle one is unquoted to
        // b;c afterwards.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(';') && !quoted) {
            fields << line.mid(start, i - start).toString();
            start = i + 1;
        }
    }
    fields << line.mid(start).toString();
    for (QString &f : fields) {
        if (f.startsWith(QLatin1Char('"')))
            f = unquote(f);
    }
    return fields;
}

QString SemicolonReader::unquote(QStringView field)
{
    QString out;
    out.reserve(field.size());
    // Starts after the opening quote: "x""y"z reads as x"y, and the z after the closing quote is
    // lost.
    for (qsizetype i = 1; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c != QLatin1Char('"')) {
            out += c;
            continue;
        }
        if (i + 1 < field.size() && field[i + 1] == QLatin1Char('"')) {
            out += c;
            ++i;
            continue;
        }
        break; // the closing quote: what follows it is dropped
    }
    return out;
}

void SemicolonReader::readText(QStringView text, StagingTable &table, const LoadProgress &progress)
{
    const QList<QStringView> lines = TextFileDecoder::lines(text);
    const qint64 total = lines.size();
    StagingTable grid(1, int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        grid.setRow(i, splitLine(lines.at(i)));
        // With 5000 lines this reports 2000 and 4000, then the final call below reports 5000 of
        // 5000.
        if (progress && (i + 1) % kProgressEvery == 0)
            progress(i + 1, total);
    }
    table = std::move(grid);
    if (progress)
        progress(total, total);
}

void SemicolonReader::readFile(const QString &path, StagingTable &table, const LoadProgress &progress)
{
    // The cells are cleared first, so a file that cannot be read leaves the grid empty rather than
    // as it was.
    table.clearCells();
    const QString text = TextFileDecoder::readFile(path);
    readText(text, table, progress);
}
