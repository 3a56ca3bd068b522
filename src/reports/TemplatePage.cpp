/*
 * Builds a TemplatePage from its template node and answers layout questions about it in pixels.
 * read fills the paper, margins, columns and font from attributes and falls back to defaults when
 * a value is out of range. It then reads each band child with the page font as parent and sorts
 * the bands by Top. columnWidthPx and columnOffsetPx convert the millimetre fields to 96 dpi
 * pixels, and band finds a band by name. An object placed directly on the page rather than in a
 * band only adds a warning.
 */
#include "reports/TemplatePage.h"

#include "reports/TemplateNode.h"

#include <QRegularExpression>

#include <algorithm>

TemplatePage TemplatePage::read(const TemplateNode &node, QStringList &warnings)
{
    TemplatePage p;
    p.name = node.attribute(QStringLiteral("Name"));
    // A missing PaperSize becomes 9. Only the codes in the switch change the fallback sheet; every
    // other code keeps 210 by 297 mm.
    p.paperSize = node.integer(QStringLiteral("PaperSize"), 9);
    p.landscape = node.attribute(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
    // Sizes by printer paper code, for files that give only the code.
    QSizeF paper(210, 297);
    switch (p.paperSize) {
    case 1: paper = QSizeF(215.9, 279.4); break; // Letter
    case 5: paper = QSizeF(215.9, 355.6); break; // Legal
    case 8: paper = QSizeF(297, 420); break;     // A3
    case 11: paper = QSizeF(148, 210); break;    // A5
    default: break;
    }
    // Transposing before the explicit sizes are read makes the fallback follow the orientation, so
    // a landscape A3 with no PaperWidth falls back to 420 by 297 mm.
    if (p.landscape)
        paper.transpose();
    const double defW = paper.width();
    const double defH = paper.height();
    p.paperWidth = node.number(QStringLiteral("PaperWidth"), defW);
    p.paperHeight = node.number(QStringLiteral("PaperHeight"), defH);
    // The negated range test also rejects NaN, because every comparison with NaN is false. A width
    // outside 10 to 5000 mm takes the paper-code size.
    if (!(p.paperWidth >= 10 && p.paperWidth <= 5000))
        p.paperWidth = defW;
    if (!(p.paperHeight >= 10 && p.paperHeight <= 5000))
        p.paperHeight = defH;
    // Each margin must lie in [0, 1000) mm, otherwise 10 mm is used.
    auto margin = [&](const char *name) {
        const double m = node.number(QString::fromLatin1(name), 10);
        return (m >= 0 && m < 1000) ? m : 10.0;
    };
    p.leftMargin = margin("LeftMargin");
    p.rightMargin = margin("RightMargin");
    p.topMargin = margin("TopMargin");
    p.bottomMargin = margin("BottomMargin");
    // Margins that leave no room are a damaged file; print on the whole sheet rather than nothing.
    if (p.leftMargin + p.rightMargin >= p.paperWidth - 5)
        p.leftMargin = p.rightMargin = 0;
    // The two axes are judged separately. On a 297 mm tall sheet, top and bottom margins of 150
    // each give 300 >= 292, so both become 0, while left and right are kept.
    if (p.topMargin + p.bottomMargin >= p.paperHeight - 5)
        p.topMargin = p.bottomMargin = 0;
    // Columns are clamped to 1..50 and a negative ColumnWidth becomes 0. A zero width later means
    // the usable width is shared evenly.
    p.columns = qBound(1, node.integer(QStringLiteral("Columns"), 1), 50);
    p.columnWidth = qMax(0.0, node.number(QStringLiteral("ColumnWidth"), 0));
    // The attribute holds one number per line. Blank lines and lines that do not parse are
    // skipped, so the list may be shorter than columns.
    const QString positions = node.attribute(QStringLiteral("ColumnPositions.Text"));
    for (const QString &line : positions.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = TemplateNode::parseNumber(line, &ok);
        if (ok)
            p.columnPositions.append(v);
    }
    p.titleBeforeHeader = node.boolean(QStringLiteral("TitleBeforeHeader"), true);
    p.visible = node.boolean(QStringLiteral("Visible"), true);
    // The page font is read against a default TemplateFont and then serves as the parent font of
    // every band read below.
    p.font = TemplateFont::read(node, TemplateFont());

    for (const TemplateNode &c : node.children()) {
        if (TemplateBand::isBandTag(c.tag())) {
            TemplateBand b;
            // A band for which read returns false is left out of bands.
            if (TemplateBand::read(c, p.font, b, warnings))
                p.bands.push_back(std::move(b));
        } else if (TemplateObject::isObjectTag(c.tag())) {
            warnings << QStringLiteral("L'oggetto %1 non sta in una banda e non verrà stampato.")
                            .arg(c.attribute(QStringLiteral("Name")));
        }
    }
    // A stable sort keeps the file order of bands that share the same Top.
    std::stable_sort(p.bands.begin(), p.bands.end(),
                     [](const TemplateBand &a, const TemplateBand &b) { return a.top < b.top; });
    return p;
}

// Usable width is the paper minus both margins at 96/25.4 px per mm: 210 mm with 10 mm margins
// gives 190 mm, about 718.1 px. A single column always gets all of it. With several columns an
// explicit ColumnWidth wins; otherwise the usable width is divided evenly.
double TemplatePage::columnWidthPx() const
{
    const double usable = (paperWidth - leftMargin - rightMargin) * kPxPerMm;
    if (columns <= 1)
        return usable;
    if (columnWidth > 0)
        return columnWidth * kPxPerMm;
    return usable / columns;
}

// Column 0 and single-column pages start at the margin. If the positions list has an entry for c,
// that entry is used. Otherwise columns sit one column width apart, so column 2 of three even 190
// mm columns starts at about 2 x 239.4 = 478.7 px.
double TemplatePage::columnOffsetPx(int c) const
{
    if (c <= 0 || columns <= 1)
        return 0;
    if (c < columnPositions.size())
        return columnPositions.at(c) * kPxPerMm;
    return c * columnWidthPx();
}

// Names compare case-insensitively, and the first match in Top order is returned. The pointer
// stays valid only while bands is not changed.
const TemplateBand *TemplatePage::band(const QString &name) const
{
    for (const TemplateBand &b : bands) {
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}
