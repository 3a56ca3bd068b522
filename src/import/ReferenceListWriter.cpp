/*
 * Builds the two reference lists from the staging grid. write scans the data rows and keeps the
 * value column of each row whose test column is not blank. sortedDistinct then sorts and
 * de-duplicates those values, they are shown through the run's line list, and encode turns them
 * into Windows-1252 text. The file is saved through QSaveFile, so it is replaced only when a
 * complete write commits. When scanning throws, whatever was collected up to that point is still
 * saved before the original error goes on.
 */
#include "import/ReferenceListWriter.h"

#include "app/AppConfig.h"
#include "import/ImportFileError.h"
#include "import/NationalRules.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <set>

ReferenceListWriter::ReferenceListWriter(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks)
    : ImportRun(dm, grid, hooks)
{
}

QString ReferenceListWriter::officeListPath()
{
    // programFolder is joined to the relative path with no separator added, so its result has to
    // end with one.
    return AppConfig::programFolder() + QStringLiteral("Orvia_Allegati/OrviaUfficio.txt");
}

QString ReferenceListWriter::qualificationListPath()
{
    return AppConfig::programFolder() + QStringLiteral("Orvia_Allegati/OrviaRuoloQualifica.txt");
}

void ReferenceListWriter::AggiornaFileUfficio()
{
    write(officeListPath(), NationalRules::NumIscrizione, NationalRules::Ufficio);
}

void ReferenceListWriter::AggiornaFileRuoloQualifica()
{
    // Test and value column are the same here, so every row with a non-blank qualification
    // contributes it.
    write(qualificationListPath(), NationalRules::RuoloQualifica, NationalRules::RuoloQualifica);
}

QStringList ReferenceListWriter::sortedDistinct(const QStringList &values)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The set keeps one element per group the collator calls equal: inserting "ROMA" after "Roma"
    // leaves "Roma".
    auto less = [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; };
    std::set<QString, decltype(less)> sorted(less);
    for (const QString &v : values)
        sorted.insert(v); // an equal value already there stays as it was met
    QStringList out;
    for (const QString &v : sorted)
        if (!v.trimmed().isEmpty())
            out << v;
    return out;
}

QByteArray ReferenceListWriter::encode(const QStringList &lines)
{
    QStringEncoder ansi("windows-1252");
    QByteArray bytes;
    for (const QString &line : lines) {
        QByteArray encoded = ansi.encode(line);
        // Characters outside the code page come out as SUB, which old programs read as end of file.
        encoded.replace('\x1A', '?');
        bytes += encoded;
        bytes += "\r\n";
    }
    return bytes;
}

void ReferenceListWriter::write(const QString &path, int testColumn, int valueColumn)
{
    const QString name = QFileInfo(path).fileName();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw ImportFileError(QStringLiteral("Impossibile creare la cartella \"%1\" per l'elenco %2.")
                                  .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), name));
    QStringList values;
    // The lambda sorts at call time, so on the error path it saves only the values of the rows
    // read before the failure.
    auto save = [&] {
        const QStringList list = sortedDistinct(values);
        clearLines();
        for (const QString &v : list)
            addLine(v);
        finished();
        QSaveFile f(path);
        // A failure at any of the three steps throws; without commit, QSaveFile discards its
        // temporary file and the previous list stays on disk.
        if (!f.open(QIODevice::WriteOnly) || f.write(encode(list)) < 0 || !f.commit())
            throw ImportFileError(QStringLiteral("Impossibile scrivere l'elenco \"%1\": %2")
                                      .arg(QDir::toNativeSeparators(path), f.errorString()));
    };
    try {
        for (int r = 1; r <= dataRows(); ++r) {
            showRow(r);
            if (!cell(testColumn, r).trimmed().isEmpty())
                values << text(valueColumn, r);
        }
    } catch (...) {
        // Saves the values gathered before the failure through quietly, then rethrows the original
        // error.
        quietly(save);
        throw;
    }
    save();
}
