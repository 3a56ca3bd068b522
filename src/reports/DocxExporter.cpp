/*
 * Builds a .docx package from prepared pages. begin only checks that the target can be written.
 * Each addPage appends band tables to the in-memory body m_body, with a page-break paragraph
 * between pages, and collects PNG images in m_images. finish wraps the body in the document root,
 * using section properties from the first page, adds the fixed package parts and one relationship
 * per image, then zips everything into a ".part" file and renames it over the target. Each band
 * becomes a fixed-layout table whose grid lines come from its items' edges, so positioned objects
 * keep their places.
 */
#include "reports/DocxExporter.h"

#include "reports/EdgeGrid.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <set>

namespace {

// Namespace URIs for the w, r, wp, a and pic prefixes; finish declares them once on the document
// root.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

constexpr double kTwipsPerPx = 15.0;          // 1440 per inch, 96 px per inch
// Converts page size and margins, which are in millimetres, to twips.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// Follows from 914400 EMU per inch divided by 96 px per inch.
constexpr qint64 kEmuPerPx = 9525;

// Rounds to whole twips and clamps negatives to zero; for example, 10.4 px becomes 156.
QString twips(double px)
{
    return QString::number(qMax(0L, std::lround(px * kTwipsPerPx)));
}

// QColor's "#rrggbb" name, stripped of its hash and upper-cased; for example, "#ff8000" becomes
// "FF8000".
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

// Drops every character below 0x20 except newline and tab, since XML 1.0 cannot carry most control
// characters. A carriage return is dropped here too.
QString cleanText(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() >= 0x20 || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            out += c;
    }
    return out;
}

// Elements carry their prefixes as written: the body is assembled from pieces, and only
// the document's root declares the namespaces.
void attr(QXmlStreamWriter &w, const char *name, const QString &value)
{
    w.writeAttribute(QStringLiteral("w:") + QString::fromLatin1(name), value);
}

// Writes an empty w: element with at most one attribute. Because QXmlStreamWriter keeps the start
// tag open until the next element, any attr() calls that follow add further attributes to this
// same element, which is how the multi-attribute elements below are built.
void empty(QXmlStreamWriter &w, const char *name, const char *attrName = nullptr, const QString &value = QString())
{
    w.writeEmptyElement(QStringLiteral("w:") + QString::fromLatin1(name));
    if (attrName)
        attr(w, attrName, value);
}

// Writes only the sides whose bit is set in f.sides. Width is multiplied by 6 and clamped to
// 2..96: 1 gives 6, 0.1 gives 2, and 20 gives 96. An invalid colour falls back to black.
void writeBorders(QXmlStreamWriter &w, const TemplateFrame &f)
{
    if (!f.any())
        return;
    w.writeStartElement(QStringLiteral("w:tcBorders"));
    auto side = [&](const char *name, int bit, const TemplateFrame::Line &l) {
        if (!(f.sides & bit))
            return;
        w.writeEmptyElement(QStringLiteral("w:") + QString::fromLatin1(name));
        attr(w, "val", l.style == TemplateFrame::Style::Double ? QStringLiteral("double")
                       : l.style == TemplateFrame::Style::Dash ? QStringLiteral("dashed")
                       : l.style == TemplateFrame::Style::Dot  ? QStringLiteral("dotted")
                                                               : QStringLiteral("single"));
        attr(w, "sz", QString::number(qBound(2L, std::lround(l.width * 6), 96L))); // eighths of a point
        attr(w, "space", QStringLiteral("0"));
        attr(w, "color", hex(l.color.isValid() ? l.color : QColor(Qt::black)));
    };
    side("top", TemplateFrame::Top, f.top);
    side("left", TemplateFrame::Left, f.left);
    side("bottom", TemplateFrame::Bottom, f.bottom);
    side("right", TemplateFrame::Right, f.right);
    w.writeEndElement();
}

} // namespace

DocxExporter::DocxExporter() = default;
DocxExporter::~DocxExporter() = default;

// Resets state left over from an earlier export. A QSaveFile is opened and cancelled so that an
// unwritable path fails before any page is laid out, without touching the existing target.
void DocxExporter::begin(const QString &path, const QString &title)
{
    m_path = path;
    m_title = title;
    m_body.clear();
    m_images.clear();
    m_pages = 0;
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        failWriting(path);
    probe.cancelWriting();
}

void DocxExporter::addPage(const PreparedPage &page)
{
    // The whole document is written as a single section, so paper size and margins come from the
    // first page only.
    if (m_pages == 0) {
        m_pageSizeMm = page.sizeMm;
        m_marginsMm = page.marginsMm;
    }
    // The buffer is opened in Append mode on m_body so each page's XML lands after the previous
    // one. No document start is written here, so the fragments stay bare until finish wraps them.
    QBuffer buf(&m_body);
    buf.open(QIODevice::WriteOnly | QIODevice::Append);
    QXmlStreamWriter w(&buf);
    if (m_pages > 0) {
        w.writeStartElement(QStringLiteral("w:p"));
        w.writeStartElement(QStringLiteral("w:r"));
        empty(w, "br", "type", QStringLiteral("page"));
        w.writeEndElement();
        w.writeEndElement();
    }
    // Left margin in pixels, used to indent tables; for example, 20 mm gives about 75.6 px.
    const double left = page.marginsMm.left() * 96.0 / 25.4;
    for (const PreparedBand &b : page.bands)
        writeBand(w, b, left);
    ++m_pages;
}

// Items are clipped to the band, and any that are narrower or shorter than 1 px after clipping are
// skipped. The band's own edges always join the grid, so the table covers the whole band width and
// height.
void DocxExporter::writeBand(QXmlStreamWriter &w, const PreparedBand &band, double pageLeftPx)
{
    std::vector<const PreparedItem *> items;
    std::vector<double> xs{band.rect.left(), band.rect.right()};
    std::vector<double> ys{band.rect.top(), band.rect.bottom()};
    for (const PreparedItem &i : band.items) {
        if (i.kind != PreparedItem::Kind::Text && i.kind != PreparedItem::Kind::Picture)
            continue;
        const QRectF r = i.rect.intersected(band.rect);
        if (r.width() < 1 || r.height() < 1)
            continue;
        items.push_back(&i);
        xs.push_back(r.left());
        xs.push_back(r.right());
        ys.push_back(r.top());
        ys.push_back(r.bottom());
    }
    if (items.empty())
        return;
    const EdgeGrid cols(std::move(xs));
    const EdgeGrid rows(std::move(ys));
    // nc and nr count cells, one fewer than grid lines; a band without usable items or with a
    // degenerate grid writes nothing.
    const int nc = cols.size() - 1;
    const int nr = rows.size() - 1;
    if (nc < 1 || nr < 1)
        return;

    struct Span { const PreparedItem *item; int r0, r1, c0, c1; };
    std::vector<Span> spans;
    // Row-major map, at r * nc + c, from each cell to the index of the span occupying it, or -1.
    std::vector<int> owner(size_t(nr * nc), -1);
    for (const PreparedItem *i : items) {
        const QRectF r = i->rect.intersected(band.rect);
        Span s{i, rows.index(r.top()), qMax(rows.index(r.top()), rows.index(r.bottom()) - 1),
               cols.index(r.left()), qMax(cols.index(r.left()), cols.index(r.right()) - 1)};
        // Keeps an item ending on the last grid line inside the last cell.
        s.r1 = qMin(s.r1, nr - 1);
        s.c1 = qMin(s.c1, nc - 1);
        bool free = true;
        for (int rr = s.r0; rr <= s.r1 && free; ++rr)
            for (int cc = s.c0; cc <= s.c1 && free; ++cc)
                free = owner[size_t(rr * nc + cc)] < 0;
        if (!free)
            continue; // overlapping objects: the first drawn keeps the cells
        for (int rr = s.r0; rr <= s.r1; ++rr)
            for (int cc = s.c0; cc <= s.c1; ++cc)
                owner[size_t(rr * nc + cc)] = int(spans.size());
        spans.push_back(s);
    }

    // The table is as wide as the grid, indented by its first column's distance from the page's
    // left margin (never negative). It uses fixed layout and zero cell margins so column widths
    // and cell contents are taken as given.
    w.writeStartElement(QStringLiteral("w:tbl"));
    w.writeStartElement(QStringLiteral("w:tblPr"));
    empty(w, "tblW", "w", twips(cols.at(nc) - cols.at(0)));
    attr(w, "type", QStringLiteral("dxa"));
    empty(w, "tblInd", "w", twips(qMax(0.0, cols.at(0) - pageLeftPx)));
    attr(w, "type", QStringLiteral("dxa"));
    empty(w, "tblLayout", "type", QStringLiteral("fixed"));
    w.writeStartElement(QStringLiteral("w:tblCellMar"));
    for (const char *side : {"top", "left", "bottom", "right"}) {
        empty(w, side, "w", QStringLiteral("0"));
        attr(w, "type", QStringLiteral("dxa"));
    }
    w.writeEndElement();
    w.writeEndElement(); // tblPr
    w.writeStartElement(QStringLiteral("w:tblGrid"));
    for (int c = 0; c < nc; ++c)
        empty(w, "gridCol", "w", twips(cols.at(c + 1) - cols.at(c)));
    w.writeEndElement();

    // Every row gets an exact height equal to its grid gap, so text cannot grow the row.
    for (int r = 0; r < nr; ++r) {
        w.writeStartElement(QStringLiteral("w:tr"));
        w.writeStartElement(QStringLiteral("w:trPr"));
        empty(w, "trHeight", "val", twips(rows.at(r + 1) - rows.at(r)));
        attr(w, "hRule", QStringLiteral("exact"));
        w.writeEndElement();
        // c advances by the span width, so a horizontally merged cell is written once with
        // gridSpan. A cell that no item owns is written with width only and an empty paragraph,
        // since every table cell must hold a paragraph.
        for (int c = 0; c < nc;) {
            const int o = owner[size_t(r * nc + c)];
            const Span *s = o >= 0 ? &spans[size_t(o)] : nullptr;
            const int span = s ? s->c1 - s->c0 + 1 : 1;
            w.writeStartElement(QStringLiteral("w:tc"));
            w.writeStartElement(QStringLiteral("w:tcPr"));
            empty(w, "tcW", "w", twips(cols.at(c + span) - cols.at(c)));
            attr(w, "type", QStringLiteral("dxa"));
            if (span > 1)
                empty(w, "gridSpan", "val", QString::number(span));
            // Cells that span several rows restart the merge in their first row and continue it in
            // later rows. Those continuation cells repeat width, borders and fill but carry only
            // an empty paragraph.
            if (s && s->r1 > s->r0)
                empty(w, "vMerge", "val", r == s->r0 ? QStringLiteral("restart") : QStringLiteral("continue"));
            if (s) {
                const ItemStyle &st = *s->item->style;
                writeBorders(w, st.frame);
                if (st.fill.isValid()) {
                    empty(w, "shd", "val", QStringLiteral("clear"));
                    attr(w, "color", QStringLiteral("auto"));
                    attr(w, "fill", hex(st.fill));
                }
                // Only 90 and 270 degrees map to a text direction; any other rotation is written
                // unrotated.
                if (st.rotation == 90 || st.rotation == 270)
                    empty(w, "textDirection", "val", st.rotation == 90 ? QStringLiteral("btLr") : QStringLiteral("tbRl"));
                empty(w, "vAlign", "val",
                      st.vAlign == TemplateObject::VAlign::Center   ? QStringLiteral("center")
                      : st.vAlign == TemplateObject::VAlign::Bottom ? QStringLiteral("bottom")
                                                                    : QStringLiteral("top"));
            }
            w.writeEndElement(); // tcPr
            // Content goes only into the first row of a span.
            if (s && r == s->r0)
                writeCellContent(w, *s->item);
            else
                w.writeEmptyElement(QStringLiteral("w:p"));
            w.writeEndElement(); // tc
            c += span;
        }
        w.writeEndElement(); // tr
    }
    w.writeEndElement(); // tbl
    // Tables that touch merge into one: a hairline paragraph keeps each band its own.
    w.writeStartElement(QStringLiteral("w:p"));
    w.writeStartElement(QStringLiteral("w:pPr"));
    empty(w, "spacing", "before", QStringLiteral("0"));
    attr(w, "after", QStringLiteral("0"));
    attr(w, "line", QStringLiteral("20"));
    attr(w, "lineRule", QStringLiteral("exact"));
    w.writeEndElement();
    w.writeEndElement();
}

// Writes one paragraph with zero spacing, gapX indent on both sides, and alignment where Block
// maps to justified. Text goes into a single run.
void DocxExporter::writeCellContent(QXmlStreamWriter &w, const PreparedItem &item)
{
    const ItemStyle &st = *item.style;
    w.writeStartElement(QStringLiteral("w:p"));
    w.writeStartElement(QStringLiteral("w:pPr"));
    empty(w, "spacing", "before", QStringLiteral("0"));
    attr(w, "after", QStringLiteral("0"));
    empty(w, "ind", "left", twips(st.gapX));
    attr(w, "right", twips(st.gapX));
    empty(w, "jc", "val",
          st.hAlign == TemplateObject::HAlign::Right    ? QStringLiteral("right")
          : st.hAlign == TemplateObject::HAlign::Center ? QStringLiteral("center")
          : st.hAlign == TemplateObject::HAlign::Block  ? QStringLiteral("both")
                                                        : QStringLiteral("left"));
    w.writeEndElement();
    // A picture paragraph holds a drawing only when the image exists; either way the paragraph is
    // closed here before returning.
    if (item.kind == PreparedItem::Kind::Picture) {
        if (!item.image.isNull())
            writePicture(w, item);
        w.writeEndElement();
        return;
    }
    // Lines are kept in one run and separated by br elements rather than separate paragraphs, so
    // the whole text shares one set of run properties.
    const QStringList lines = cleanText(item.text).split(QLatin1Char('\n'));
    w.writeStartElement(QStringLiteral("w:r"));
    w.writeStartElement(QStringLiteral("w:rPr"));
    empty(w, "rFonts", "ascii", st.fontName);
    attr(w, "hAnsi", st.fontName);
    attr(w, "cs", st.fontName);
    if (st.fontStyle & TemplateFont::Bold)
        empty(w, "b");
    if (st.fontStyle & TemplateFont::Italic)
        empty(w, "i");
    if (st.fontStyle & TemplateFont::StrikeOut)
        empty(w, "strike");
    if (st.textColor.isValid())
        empty(w, "color", "val", hex(st.textColor));
    // At 96 px per inch one pixel is 0.75 pt, or 1.5 half-points; 16 px gives 24 half-points,
    // which is 12 pt. The result is never below 2.
    const QString halfPoints = QString::number(qMax(2L, std::lround(st.font.pixelSize() * 1.5)));
    empty(w, "sz", "val", halfPoints);
    empty(w, "szCs", "val", halfPoints);
    if (st.fontStyle & TemplateFont::Underline)
        empty(w, "u", "val", QStringLiteral("single"));
    w.writeEndElement(); // rPr
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            empty(w, "br");
        QString line = lines.at(i);
        line.remove(QLatin1Char('\r'));
        w.writeStartElement(QStringLiteral("w:t"));
        // preserve keeps leading and trailing blanks that XML would otherwise be free to drop.
        w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        w.writeCharacters(line);
        w.writeEndElement();
    }
    w.writeEndElement(); // r
    w.writeEndElement(); // p
}

// The image is encoded as PNG and appended to m_images. n, its 1-based position, becomes the docPr
// id, the name and the relationship id rIdImg<n>, which finish emits in the same order, so images
// must never be reordered. Size is the image's own pixel size unless it is stretched. With
// keepAspectRatio, a 200×100 image in a 100×100 rect becomes 100×50, giving cx 952500 and cy
// 476250.
void DocxExporter::writePicture(QXmlStreamWriter &w, const PreparedItem &item)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    item.image.save(&buf, "PNG");
    m_images.push_back(png);
    const int n = int(m_images.size());
    QSizeF size = item.image.size();
    if (item.style->stretched)
        size = item.style->keepAspectRatio ? size.scaled(item.rect.size(), Qt::KeepAspectRatio) : item.rect.size();
    const QString cx = QString::number(qint64(std::lround(size.width())) * kEmuPerPx);
    const QString cy = QString::number(qint64(std::lround(size.height())) * kEmuPerPx);
    w.writeStartElement(QStringLiteral("w:r"));
    w.writeStartElement(QStringLiteral("w:drawing"));
    w.writeStartElement(QStringLiteral("wp:inline"));
    for (const char *d : {"distT", "distB", "distL", "distR"})
        w.writeAttribute(QString::fromLatin1(d), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("wp:extent"));
    w.writeAttribute(QStringLiteral("cx"), cx);
    w.writeAttribute(QStringLiteral("cy"), cy);
    w.writeEmptyElement(QStringLiteral("wp:docPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(n));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Immagine %1").arg(n));
    w.writeStartElement(QStringLiteral("a:graphic"));
    w.writeStartElement(QStringLiteral("a:graphicData"));
    w.writeAttribute(QStringLiteral("uri"), kPic);
    w.writeStartElement(QStringLiteral("pic:pic"));
    w.writeStartElement(QStringLiteral("pic:nvPicPr"));
    w.writeEmptyElement(QStringLiteral("pic:cNvPr"));
    w.writeAttribute(QStringLiteral("id"), QString::number(n));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("image%1.png").arg(n));
    w.writeEmptyElement(QStringLiteral("pic:cNvPicPr"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("pic:blipFill"));
    w.writeEmptyElement(QStringLiteral("a:blip"));
    w.writeAttribute(QStringLiteral("r:embed"), QStringLiteral("rIdImg%1").arg(n));
    w.writeStartElement(QStringLiteral("a:stretch"));
    w.writeEmptyElement(QStringLiteral("a:fillRect"));
    w.writeEndElement();
    w.writeEndElement(); // blipFill
    w.writeStartElement(QStringLiteral("pic:spPr"));
    w.writeStartElement(QStringLiteral("a:xfrm"));
    w.writeEmptyElement(QStringLiteral("a:off"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEmptyElement(QStringLiteral("a:ext"));
    w.writeAttribute(QStringLiteral("cx"), cx);
    w.writeAttribute(QStringLiteral("cy"), cy);
    w.writeEndElement(); // xfrm
    w.writeStartElement(QStringLiteral("a:prstGeom"));
    w.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    w.writeEmptyElement(QStringLiteral("a:avLst"));
    w.writeEndElement();
    w.writeEndElement(); // spPr
    w.writeEndElement(); // pic
    w.writeEndElement(); // graphicData
    w.writeEndElement(); // graphic
    w.writeEndElement(); // inline
    w.writeEndElement(); // drawing
    w.writeEndElement(); // r
}

void DocxExporter::finish()
{
    QByteArray document;
    {
        QBuffer out(&document);
        out.open(QIODevice::WriteOnly);
        QXmlStreamWriter w(&out);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("w:document"));
        w.writeAttribute(QStringLiteral("xmlns:w"), kW);
        w.writeAttribute(QStringLiteral("xmlns:r"), kR);
        w.writeAttribute(QStringLiteral("xmlns:wp"), kWp);
        w.writeAttribute(QStringLiteral("xmlns:a"), kA);
        w.writeAttribute(QStringLiteral("xmlns:pic"), kPic);
        w.writeStartElement(QStringLiteral("w:body"));
        w.writeCharacters(QString()); // closes the start tag before the raw body goes in
        // The body is written straight to the buffer, past the writer, so its already-formed XML
        // is not escaped. This only works because the start tag was closed just before.
        out.write(m_body);
        // If no page was ever added, the page size is invalid and A4 portrait in millimetres is
        // used.
        QSizeF size = m_pageSizeMm.isValid() ? m_pageSizeMm : QSizeF(210, 297);
        w.writeStartElement(QStringLiteral("w:sectPr"));
        empty(w, "pgSz", "w", QString::number(std::lround(size.width() * kTwipsPerMm)));
        attr(w, "h", QString::number(std::lround(size.height() * kTwipsPerMm)));
        // Any page wider than it is tall is marked landscape.
        if (size.width() > size.height())
            attr(w, "orient", QStringLiteral("landscape"));
        empty(w, "pgMar", "top", QString::number(std::lround(m_marginsMm.top() * kTwipsPerMm)));
        attr(w, "right", QString::number(std::lround(m_marginsMm.right() * kTwipsPerMm)));
        attr(w, "bottom", QString::number(std::lround(m_marginsMm.bottom() * kTwipsPerMm)));
        attr(w, "left", QString::number(std::lround(m_marginsMm.left() * kTwipsPerMm)));
        attr(w, "header", QStringLiteral("0"));
        attr(w, "footer", QStringLiteral("0"));
        attr(w, "gutter", QStringLiteral("0"));
        w.writeEndElement();
        w.writeEndElement(); // body
        w.writeEndElement(); // document
        w.writeEndDocument();
    }

    // Content types: extension defaults cover rels, xml and png parts, with overrides for the main
    // document and core properties.
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                       "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                       "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                       "</Types>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
                      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                      "</Relationships>";
    // Adds one relationship per image, numbered from 1 in m_images order, matching the rIdImg<n>
    // ids and media/image<n>.png names used by writePicture and the zip entries below.
    QByteArray docRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 0; i < m_images.size(); ++i)
        docRels += QStringLiteral("<Relationship Id=\"rIdImg%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image%1.png\"/>")
                       .arg(i + 1)
                       .toUtf8();
    docRels += "</Relationships>";
    // Core properties hold the cleaned title and a UTC ISO creation stamp.
    QByteArray core;
    {
        QXmlStreamWriter w(&core);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        const QString cp = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
        const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
        const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        w.writeNamespace(cp, QStringLiteral("cp"));
        w.writeNamespace(dc, QStringLiteral("dc"));
        w.writeNamespace(dcterms, QStringLiteral("dcterms"));
        w.writeNamespace(xsi, QStringLiteral("xsi"));
        w.writeStartElement(cp, QStringLiteral("coreProperties"));
        w.writeTextElement(dc, QStringLiteral("title"), cleanText(m_title));
        w.writeTextElement(dc, QStringLiteral("creator"), QStringLiteral("Orvia Nova"));
        w.writeStartElement(dcterms, QStringLiteral("created"));
        w.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        w.writeCharacters(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
    }

    // The package is zipped with the same zip library the spreadsheet writer uses: a
    // second, differently patched copy of it in the process would take over its calls.
    const QString part = m_path + QStringLiteral(".part");
    // The archive goes to a ".part" file beside the target, so an existing file at m_path stays
    // intact until the package is complete.
    zipFile zip = zipOpen64(part.toUtf8().constData(), APPEND_STATUS_CREATE);
    if (!zip)
        failWriting(m_path);
    const QDateTime now = QDateTime::currentDateTime();
    bool ok = true;
    // Once any step fails, later entries are skipped. Each entry is stamped with local time, with
    // a 0-based month as the zip time structure expects.
    auto add = [&](const QString &name, const QByteArray &data) {
        if (!ok)
            return;
        zip_fileinfo info{};
        info.tmz_date.tm_year = uInt(now.date().year());
        info.tmz_date.tm_mon = uInt(now.date().month() - 1);
        info.tmz_date.tm_mday = uInt(now.date().day());
        info.tmz_date.tm_hour = uInt(now.time().hour());
        info.tmz_date.tm_min = uInt(now.time().minute());
        info.tmz_date.tm_sec = uInt(now.time().second());
        ok = zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, data.size() > 0xFFFFFFF ? 1 : 0) == ZIP_OK
            && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    };
    add(QStringLiteral("[Content_Types].xml"), types);
    add(QStringLiteral("_rels/.rels"), rels);
    add(QStringLiteral("docProps/core.xml"), core);
    add(QStringLiteral("word/document.xml"), document);
    add(QStringLiteral("word/_rels/document.xml.rels"), docRels);
    for (size_t i = 0; i < m_images.size(); ++i)
        add(QStringLiteral("word/media/image%1.png").arg(i + 1), m_images[i]);
    // zipClose runs even after a failed entry, and its result is combined with the earlier result.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // Buffers are released whatever the outcome.
    m_body.clear();
    m_images.clear();
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the target is removed first.
        QFile::remove(m_path);
        ok = QFile::rename(part, m_path);
    }
    // On any failure the partial ".part" file is deleted before the error is reported.
    if (!ok) {
        QFile::remove(part);
        failWriting(m_path);
    }
}

// Only buffered content needs dropping, since nothing is written to disk before finish.
void DocxExporter::abandon()
{
    m_body.clear();
    m_images.clear();
}
