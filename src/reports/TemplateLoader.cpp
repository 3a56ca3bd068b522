/*
 * Turns template bytes into a ReportTemplate. loadFile checks that the file exists, its size and
 * that it can be read, then hands the bytes to loadBytes. loadBytes rejects empty or oversized
 * input and passes the bytes through repair. It then builds the TemplateNode tree with a stack of
 * open elements and calls compile. repair settles the encoding and rewrites the declaration to
 * utf-8. It also removes forbidden characters so that QXmlStreamReader reads the file to its end.
 * Every failure is thrown as a ReportError.
 */
#include "reports/TemplateLoader.h"

#include "reports/ReportError.h"
#include "reports/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <vector>

namespace {

// Only a declaration whose "?>" falls within the first 300 bytes is read. Example:
// encoding="Windows-1252" gives "windows-1252". A file with no declaration gives an empty string.
QString declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return QString();
    const int end = int(bytes.indexOf("?>"));
    if (end < 0 || end > 300)
        return QString();
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto m = re.match(QString::fromLatin1(bytes.left(end)));
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

// The bytes are UTF-8 by the time this runs, so the declaration must say so. A declaration with no
// encoding attribute is left as it is, and everything from "?>" on is appended unchanged.
QByteArray withUtf8Declaration(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return bytes;
    const int end = int(bytes.indexOf("?>"));
    if (end < 0 || end > 300)
        return bytes;
    QString decl = QString::fromLatin1(bytes.left(end));
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"'][^\"']*[\"']"));
    decl.replace(re, QStringLiteral("encoding=\"utf-8\""));
    return decl.toLatin1() + bytes.mid(end);
}

// These are the character ranges that XML 1.0 allows.
bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Control bytes and references to characters XML forbids make a strict reader stop;
// they carry nothing a report shows.
QByteArray dropForbidden(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    const int n = int(in.size());
    for (int i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(in.at(i));
        // Control bytes other than tab, LF and CR are dropped.
        if (b < 0x20 && b != 0x9 && b != 0xA && b != 0xD)
            continue;
        // A character reference is checked only when it reads "&#", an optional x, 1 to 10 digits
        // and ";". Anything else, such as "&#;" or a reference without ";", is copied byte by
        // byte.
        if (b == '&' && i + 2 < n && in.at(i + 1) == '#') {
            int j = i + 2;
            const bool hex = j < n && (in.at(j) == 'x' || in.at(j) == 'X');
            if (hex)
                ++j;
            const int digitsFrom = j;
            while (j < n && j - digitsFrom < 10 && isxdigit(static_cast<unsigned char>(in.at(j))))
                ++j;
            if (j < n && in.at(j) == ';' && j > digitsFrom) {
                bool ok = false;
                // Hex letters in a decimal reference, or a value too large for uint, make ok
                // false, and the reference is dropped. Example: "&#1;" is not an XML character and
                // is removed; "&#65;" is kept.
                const uint code = QByteArray(in.constData() + digitsFrom, j - digitsFrom).toUInt(&ok, hex ? 16 : 10);
                if (!ok || !isXmlChar(code)) {
                    // The loop's ++i then steps past the ";".
                    i = j; // skip the whole reference
                    continue;
                }
            }
        }
        out.append(char(b));
    }
    return out;
}

} // namespace

QByteArray TemplateLoader::repair(const QByteArray &input)
{
    QByteArray bytes = input;
    // The UTF-8 BOM is removed first, so the UTF-16 tests below only see real UTF-16 marks.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Decoding starts after the two-byte BOM, so the UTF-8 result carries no BOM.
        QStringDecoder dec(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = dec.decode(bytes.mid(2));
        bytes = text.toUtf8();
    } else {
        const QString enc = declaredEncoding(bytes);
        // These single-byte encodings are all decoded as Windows-1252. Every other declaration, or
        // none at all, goes through repairUtf8.
        if (enc == QLatin1String("windows-1252") || enc == QLatin1String("cp1252")
            || enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1")
            || enc == QLatin1String("iso-8859-15"))
            bytes = Windows1252::decode(bytes).toUtf8();
        else
            bytes = Windows1252::repairUtf8(bytes);
    }
    // The declaration is rewritten only after the bytes are UTF-8, so the declaration and the
    // content agree.
    return dropForbidden(withUtf8Declaration(bytes));
}

ReportTemplate TemplateLoader::loadFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    // Size is checked before reading, so an oversized file is never loaded into memory.
    if (!f.exists())
        throw ReportError(QStringLiteral("Il modello \"%1\" non esiste più nella cartella dei report.").arg(name));
    if (f.size() > kMaxFileSize)
        throw ReportError(QStringLiteral("Il file \"%1\" è troppo grande per essere un modello di report.").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Impossibile leggere il file \"%1\": accesso negato o file in uso.").arg(name));
    ReportTemplate t = loadBytes(f.readAll(), path);
    return t;
}

ReportTemplate TemplateLoader::loadBytes(const QByteArray &bytes, const QString &path)
{
    ReportTemplate t;
    t.fileName = path;
    const QString name = t.displayName();
    // Input made only of whitespace counts as empty.
    if (bytes.trimmed().isEmpty())
        throw ReportError(QStringLiteral("Il file \"%1\" è vuoto: non è un modello di report.").arg(name));
    // This check is repeated here because loadBytes can be called without loadFile.
    if (bytes.size() > kMaxFileSize)
        throw ReportError(QStringLiteral("Il file \"%1\" è troppo grande per essere un modello di report.").arg(name));

    QXmlStreamReader xml(repair(bytes));
    // The stack points into the children vectors. Only the top node's vector grows, and the
    // siblings that growth can move have already closed. That keeps every pointer held on the
    // stack valid.
    std::vector<TemplateNode *> stack;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The first element decides the file type. An "inherited" root is refused with the
            // parent report's name, and any other root except TfrxReport is refused as not a
            // template.
            if (!rootSeen) {
                rootSeen = true;
                const QString tag = xml.name().toString();
                if (tag == QLatin1String("inherited")) {
                    const QString parent = xml.attributes().value(QLatin1String("ParentReport")).toString();
                    throw ReportError(QStringLiteral("Il modello \"%1\" eredita dal modello \"%2\": i modelli "
                                                     "ereditati non sono gestiti. Serve un modello completo, "
                                                     "che non dipenda da un altro file.")
                                          .arg(name, parent.isEmpty() ? QStringLiteral("?") : parent));
                }
                if (tag != QLatin1String("TfrxReport"))
                    throw ReportError(QStringLiteral("Il file \"%1\" non è un modello di report.").arg(name));
                t.root.setTag(tag);
                stack.push_back(&t.root);
            } else {
                // The stack counts the open elements, root included, so nesting may reach
                // kMaxDepth levels. An empty stack means the root has already closed.
                if (stack.empty() || int(stack.size()) >= kMaxDepth)
                    throw ReportError(QStringLiteral("Il modello \"%1\" è danneggiato: elementi annidati troppo "
                                                     "in profondità (riga %2).")
                                          .arg(name)
                                          .arg(xml.lineNumber()));
                // The child is stored in its parent first, and then the address of the stored copy
                // is pushed.
                stack.push_back(&stack.back()->appendChild(TemplateNode(xml.name().toString())));
            }
            TemplateNode *node = stack.back();
            // Attributes are kept in file order. A repeated name replaces the earlier value in its
            // place.
            for (const QXmlStreamAttribute &a : xml.attributes())
                node->setAttribute(a.qualifiedName().toString(), a.value().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty()) {
                // Text around child elements is no part of the format: only its words are
                // kept, so that a save and a load give it back the same.
                TemplateNode *node = stack.back();
                // Trimming waits until the end tag, so text that arrives in several Characters
                // tokens is joined before its edges are cut.
                if (!node->text().isEmpty())
                    node->setText(node->text().trimmed());
                stack.pop_back();
            }
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !stack.empty()) {
            stack.back()->setText(stack.back()->text() + xml.text().toString());
        }
    }
    if (xml.hasError()) {
        // An error before any element means the input was never a template, so it gets that
        // message rather than a line and column.
        if (!rootSeen)
            throw ReportError(QStringLiteral("Il file \"%1\" non è un modello di report.").arg(name));
        throw ReportError(QStringLiteral("Il modello \"%1\" è danneggiato e non può essere letto "
                                         "(riga %2, colonna %3).")
                              .arg(name)
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber()));
    }
    // Input with no element at all, only a declaration or comments, is not a template.
    if (!rootSeen)
        throw ReportError(QStringLiteral("Il file \"%1\" non è un modello di report.").arg(name));
    // compile runs only on a complete tree.
    t.compile();
    return t;
}
