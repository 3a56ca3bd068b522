/*
 * Loads the municipality directory from a semicolon-separated UTF-8 text file, one Municipality
 * per data line. read() takes the whole file and strips a leading byte order mark and the carriage
 * returns at line ends. It skips blank lines and a header on the first line. On the first
 * malformed row it throws OrviaError naming the file and line, instead of returning a partial
 * list.
 */
#include "data/MunicipalityCsv.h"

#include "app/OrviaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace MunicipalityCsv {

namespace {

const int kColumns = 6;

bool isHeader(const QStringList &fields)
{
    // Besides the count of six, only the first two column names are checked, case-insensitively
    // and ignoring surrounding blanks.
    return fields.size() == kColumns
        && fields.at(0).trimmed().compare(QLatin1String("COMUNE"), Qt::CaseInsensitive) == 0
        && fields.at(1).trimmed().compare(QLatin1String("CODCOM"), Qt::CaseInsensitive) == 0;
}

} // namespace

QVector<Municipality> read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw OrviaError(QStringLiteral("Il file dei comuni %1 non esiste").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw OrviaError(QStringLiteral("Impossibile leggere il file dei comuni %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));

    QString text = QString::fromUtf8(file.readAll());
    // Files saved by spreadsheet programs often start with a byte order mark.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    const QStringList lines = text.split(QLatin1Char('\n'));
    QVector<Municipality> result;
    result.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Splitting on "\n" leaves the "\r" of Windows line endings on each line. Chopping it
        // keeps it out of the last field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        // The header is recognised only on the file's first line.
        if (i == 0 && isHeader(fields))
            continue;
        // Lines are counted from 1, blank ones included, so the number matches the line a text
        // editor shows.
        const int lineNumber = i + 1;
        if (fields.size() != kColumns)
            throw OrviaError(QStringLiteral("File dei comuni %1, riga %2: attese %3 colonne separate da \";\", trovate %4")
                                 .arg(QDir::toNativeSeparators(path)).arg(lineNumber).arg(kColumns).arg(fields.size()));
        Municipality m;
        m.name = fields.at(0).trimmed();
        m.code = fields.at(1).trimmed();
        m.province = fields.at(2).trimmed();
        m.cap = fields.at(3).trimmed();
        m.pretel = fields.at(4).trimmed();
        m.nation = fields.at(5).trimmed();
        // CAP, phone prefix and nation may be empty.
        if (m.name.isEmpty() || m.code.isEmpty() || m.province.isEmpty())
            throw OrviaError(QStringLiteral("File dei comuni %1, riga %2: nome, codice e provincia del comune sono obbligatori")
                                 .arg(QDir::toNativeSeparators(path)).arg(lineNumber));
        result.append(m);
    }
    return result;
}

} // namespace MunicipalityCsv
