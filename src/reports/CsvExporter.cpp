/*
 * Writes prepared pages as semicolon-separated lines through a QSaveFile, so the target is
 * replaced only when finish commits. begin opens the file, and each addPage appends one
 * Windows-1252 encoded, CRLF-terminated line per MasterData band, built by line(). finish commits
 * the file. abandon, which the destructor also calls while a file is still open, cancels the write
 * so that a partial export never reaches the target. Every failure goes through failWriting with
 * the target path.
 */
#include "reports/CsvExporter.h"

#include "reports/Windows1252.h"

#include <QSaveFile>

#include <algorithm>

CsvExporter::CsvExporter() = default;

CsvExporter::~CsvExporter()
{
    if (m_file)
        abandon();
}

// Only Text items become fields; pictures and any other kinds are left out of the line.
QString CsvExporter::line(const PreparedBand &band)
{
    std::vector<const PreparedItem *> texts;
    for (const PreparedItem &i : band.items) {
        if (i.kind == PreparedItem::Kind::Text)
            texts.push_back(&i);
    }
    // Items are ordered by left edge, and edges less than half a unit apart count as the same
    // column, ordered top to bottom. For example, lefts of 10.0 and 10.3 tie, so the upper item
    // comes first. stable_sort keeps band order for exact ties.
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem *a, const PreparedItem *b) {
        if (qAbs(a->rect.left() - b->rect.left()) > 0.5)
            return a->rect.left() < b->rect.left();
        return a->rect.top() < b->rect.top();
    });
    QStringList fields;
    for (const PreparedItem *i : texts) {
        QString f;
        f.reserve(i->text.size());
        // Carriage returns vanish, newlines and tabs become one blank, and any other character
        // below 0x20 is dropped, so each record stays on one physical line.
        for (QChar c : i->text) {
            if (c == QLatin1Char('\r'))
                continue;
            if (c == QLatin1Char('\n') || c == QLatin1Char('\t'))
                f += QLatin1Char(' ');
            else if (c.unicode() >= 0x20)
                f += c;
        }
        // For example, a"b becomes "a""b"; fields without a separator or quote stay bare.
        if (f.contains(QLatin1Char(';')) || f.contains(QLatin1Char('"'))) {
            f.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            f = QLatin1Char('"') + f + QLatin1Char('"');
        }
        fields << f;
    }
    return fields.join(QLatin1Char(';'));
}

void CsvExporter::begin(const QString &path, const QString &)
{
    m_path = path;
    m_file = std::make_unique<QSaveFile>(path);
    // The handle is dropped before reporting so that neither the destructor nor abandon cancels a
    // file that never opened.
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_file.reset();
        failWriting(path);
    }
}

void CsvExporter::addPage(const PreparedPage &page)
{
    QByteArray out;
    for (const PreparedBand &b : page.bands) {
        if (b.kind != TemplateBand::Kind::MasterData)
            continue;
        out += Windows1252::encode(line(b));
        out += "\r\n";
    }
    // A short write counts as a failure for the whole export.
    if (m_file->write(out) != out.size())
        failWriting(m_path);
}

void CsvExporter::finish()
{
    // The handle is released before the result is checked, so a later abandon or the destructor
    // finds nothing left to cancel.
    const bool ok = m_file->commit();
    m_file.reset();
    if (!ok)
        failWriting(m_path);
}

void CsvExporter::abandon()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
