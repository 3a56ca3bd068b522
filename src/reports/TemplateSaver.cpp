/*
 * Serialises a ReportTemplate's node tree into the template XML text and saves it to disk. toBytes
 * writes an XML declaration and then walks the tree from report.root with writeNode. writeNode
 * indents two spaces per level, ends lines with CRLF and passes every attribute value and text
 * through escape. For the attributes that isDecimalAttribute lists, it first turns comma decimals
 * into points. saveFile writes the bytes through QSaveFile and turns a failed open, a short write
 * or a failed commit into a ReportError.
 */
#include "reports/TemplateSaver.h"

#include "reports/ReportError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace {

// Only these attributes are treated as numbers; every other attribute, free text included, keeps
// its commas. The set is built once, on the first call.
bool isDecimalAttribute(const QString &name)
{
    static const QSet<QString> names{
        QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"), QStringLiteral("Height"),
        QStringLiteral("PaperWidth"), QStringLiteral("PaperHeight"), QStringLiteral("LeftMargin"),
        QStringLiteral("RightMargin"), QStringLiteral("TopMargin"), QStringLiteral("BottomMargin"),
        QStringLiteral("ColumnWidth"), QStringLiteral("ColumnGap"), QStringLiteral("GapX"), QStringLiteral("GapY"),
        QStringLiteral("LineSpacing"), QStringLiteral("CharSpacing"), QStringLiteral("ParagraphGap"),
        QStringLiteral("Curve"), QStringLiteral("Frame.Width"), QStringLiteral("Frame.LeftLine.Width"),
        QStringLiteral("Frame.RightLine.Width"), QStringLiteral("Frame.TopLine.Width"),
        QStringLiteral("Frame.BottomLine.Width"), QStringLiteral("ColumnPositions.Text"),
    };
    return names.contains(name);
}

// Only a plain decimal number is touched; anything else is the file's own business.
QString normalizedDecimal(const QString &value)
{
    // A CRLF-separated line is changed only when the whole line is an optionally signed number
    // with one comma and digits on both sides. "12,5" becomes "12.5", while "1,234,5" and "12,5
    // mm" stay as they are.
    static const QRegularExpression number(QStringLiteral("^-?\\d+,\\d+$"));
    if (!value.contains(QLatin1Char(',')))
        return value;
    // Splitting on CRLF lets multi-line values such as column positions be fixed line by line. A
    // value separated only by bare LF is matched as a whole, so it is left unchanged when it holds
    // more than one number.
    QStringList lines = value.split(QStringLiteral("\r\n"));
    for (QString &l : lines) {
        if (number.match(l).hasMatch())
            l.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

void writeNode(QString &out, const TemplateNode &node, int depth)
{
    // The indent is two spaces per depth, so root children start with two spaces and grandchildren
    // with four.
    out += QString(depth * 2, QLatin1Char(' '));
    out += QLatin1Char('<');
    out += node.tag();
    // Attributes go out in the order node.attributes() yields them, with the decimal rewrite
    // applied before escaping.
    for (const auto &a : node.attributes()) {
        const QString value = isDecimalAttribute(a.first) ? normalizedDecimal(a.second) : a.second;
        out += QLatin1Char(' ');
        out += a.first;
        out += QStringLiteral("=\"");
        out += TemplateSaver::escape(value);
        out += QLatin1Char('"');
    }
    // An element with neither children nor text is closed as a self-closing tag. Otherwise text
    // follows the opening tag directly, each child starts its own line, and the closing tag is
    // indented back to this element's depth.
    if (node.children().empty() && node.text().isEmpty()) {
        out += QStringLiteral("/>\r\n");
        return;
    }
    out += QLatin1Char('>');
    if (!node.text().isEmpty())
        out += TemplateSaver::escape(node.text());
    if (!node.children().empty()) {
        out += QStringLiteral("\r\n");
        for (const TemplateNode &c : node.children())
            writeNode(out, c, depth + 1);
        out += QString(depth * 2, QLatin1Char(' '));
    }
    out += QStringLiteral("</");
    out += node.tag();
    out += QStringLiteral(">\r\n");
}

} // namespace

// Quotes, ampersand, angle brackets, CR, LF and tab become decimal character references, so line
// breaks inside attribute values survive a round trip. Every other character below 0x20 is
// dropped, and the rest are copied. Example: "a<b" plus CRLF becomes "a&#60;b&#13;&#10;".
QString TemplateSaver::escape(const QString &value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (QChar c : value) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("&#34;"); break;
        case '&': out += QStringLiteral("&#38;"); break;
        case '<': out += QStringLiteral("&#60;"); break;
        case '>': out += QStringLiteral("&#62;"); break;
        case '\r': out += QStringLiteral("&#13;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        case '\t': out += QStringLiteral("&#9;"); break;
        default:
            if (c.unicode() >= 0x20)
                out += c;
        }
    }
    return out;
}

QByteArray TemplateSaver::toBytes(const ReportTemplate &report)
{
    // The declaration names UTF-8, and toUtf8 encodes the whole text that way, so the two agree.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n");
    writeNode(out, report.root, 0);
    return out.toUtf8();
}

void TemplateSaver::saveFile(const ReportTemplate &report, const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit. A write that
    // returns fewer bytes also counts as failure. The message shows only the file name, not the
    // full path.
    QSaveFile f(path);
    const QByteArray bytes = toBytes(report);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ReportError(QStringLiteral("Impossibile salvare il modello \"%1\": la cartella non è scrivibile "
                                         "o il disco è pieno.")
                              .arg(QFileInfo(path).fileName()));
}
