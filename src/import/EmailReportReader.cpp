/*
 * Fills the staging table from the report of an e-mail sending: a header row of three titles, then
 * one row per line of text, split at "=" into three cells. Progress is reported every 2000 lines
 * and once more at the end with the total.
 */
#include "import/EmailReportReader.h"

#include "import/StagingTable.h"
#include "import/TextFileDecoder.h"

namespace {

constexpr int kColumns = 3;
constexpr int kProgressEvery = 2000;

void setHeader(StagingTable &table)
{
    table.clearCells();
    table.setColumnCount(kColumns);
    table.setRow(0, {QStringLiteral("N° invio"), QStringLiteral("E-mail"), QStringLiteral("Iscritto")});
}

} // namespace

QStringList EmailReportReader::splitLine(QStringView line)
{
    // An empty line has no parts at all, so all three cells read "0".
    const QList<QStringView> parts = line.isEmpty() ? QList<QStringView>() : line.split(QLatin1Char('='));
    QStringList cells;
    for (int j = 0; j < kColumns; ++j)
        cells << (j < parts.size() ? parts.at(j).toString() : QStringLiteral("0"));
    return cells;
}

void EmailReportReader::readText(QStringView text, StagingTable &table, const LoadProgress &progress)
{
    setHeader(table);
    const QList<QStringView> lines = TextFileDecoder::lines(text);
    const qint64 total = lines.size();
    // Row 0 holds the header, so line i goes to row i + 1.
    table.setRowCount(int(lines.size()) + 1);
    for (int i = 0; i < lines.size(); ++i) {
        table.setRow(i + 1, splitLine(lines.at(i)));
        if (progress && (i + 1) % kProgressEvery == 0)
            progress(i + 1, total);
    }
    if (progress)
        progress(total, total);
}

void EmailReportReader::readFile(const QString &path, StagingTable &table, const LoadProgress &progress)
{
    // The header is in place before the file is read, so a read that throws still leaves the three
    // titles.
    setHeader(table);
    const QString text = TextFileDecoder::readFile(path);
    readText(text, table, progress);
}
