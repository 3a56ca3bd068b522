/*
 * Turns one object element into a TemplateObject. It fills the fields every kind shares, then
 * those of its kind. read classifies the tag; an unsupported tag adds a warning and returns false,
 * leaving o with only tag and name set. The font inherits from the caller's parentFont, the frame
 * comes from TemplateFrame, and the fill prefers Fill.BackColor over Color. Memo highlights are
 * gathered from prefixed attributes and from child elements. Every non-empty attribute whose name
 * starts with "On" is reported as an event that will not run.
 */
#include "reports/TemplateObject.h"

#include "reports/PictureData.h"
#include "reports/TemplateNode.h"

namespace {

// Matching is exact and case-sensitive. An empty or unknown value gives Left; vAlignOf likewise
// gives Top and shapeOf gives Rectangle.
TemplateObject::HAlign hAlignOf(const QString &s)
{
    if (s == QLatin1String("haRight"))
        return TemplateObject::HAlign::Right;
    if (s == QLatin1String("haCenter"))
        return TemplateObject::HAlign::Center;
    if (s == QLatin1String("haBlock"))
        return TemplateObject::HAlign::Block;
    return TemplateObject::HAlign::Left;
}

TemplateObject::VAlign vAlignOf(const QString &s)
{
    if (s == QLatin1String("vaBottom"))
        return TemplateObject::VAlign::Bottom;
    if (s == QLatin1String("vaCenter"))
        return TemplateObject::VAlign::Center;
    return TemplateObject::VAlign::Top;
}

TemplateObject::Shape shapeOf(const QString &s)
{
    if (s == QLatin1String("skRoundRectangle"))
        return TemplateObject::Shape::RoundRectangle;
    if (s == QLatin1String("skEllipse"))
        return TemplateObject::Shape::Ellipse;
    if (s == QLatin1String("skTriangle"))
        return TemplateObject::Shape::Triangle;
    if (s == QLatin1String("skDiamond"))
        return TemplateObject::Shape::Diamond;
    if (s == QLatin1String("skDiagonal1"))
        return TemplateObject::Shape::Diagonal1;
    if (s == QLatin1String("skDiagonal2"))
        return TemplateObject::Shape::Diagonal2;
    return TemplateObject::Shape::Rectangle;
}

TemplateObject::FormatKind formatKindOf(const QString &s)
{
    if (s == QLatin1String("fkNumeric"))
        return TemplateObject::FormatKind::Numeric;
    if (s == QLatin1String("fkDateTime"))
        return TemplateObject::FormatKind::DateTime;
    if (s == QLatin1String("fkBoolean"))
        return TemplateObject::FormatKind::Boolean;
    return TemplateObject::FormatKind::Text;
}

// A highlight without a condition is skipped entirely. Font colour and style are set only when
// their key is present, otherwise they keep the Highlight defaults.
void readHighlight(const TemplateNode &node, const QString &prefix, TemplateObject &o)
{
    TemplateObject::Highlight h;
    h.condition = node.attribute(prefix + QStringLiteral("Condition")).trimmed();
    if (h.condition.isEmpty())
        return;
    // Older files give the fill as Color, newer ones as Fill.BackColor.
    h.fill = node.color(prefix + QStringLiteral("Fill.BackColor"),
                        node.color(prefix + QStringLiteral("Color"), QColor()));
    if (node.has(prefix + QStringLiteral("Font.Color")))
        h.fontColor = node.color(prefix + QStringLiteral("Font.Color"), QColor());
    if (node.has(prefix + QStringLiteral("Font.Style")))
        h.fontStyle = node.integer(prefix + QStringLiteral("Font.Style"), 0) & 0xF;
    o.highlights.append(h);
}

} // namespace

bool TemplateObject::isObjectTag(const QString &tag)
{
    // Example: TfrxMemoView matches, TfrxReport does not.
    return tag.startsWith(QLatin1String("Tfrx")) && tag.endsWith(QLatin1String("View"));
}

bool TemplateObject::read(const TemplateNode &node, const TemplateFont &parentFont, TemplateObject &o,
                          QStringList &warnings)
{
    const QString &tag = node.tag();
    // Tag and name are set before the kind is known, so the warning for an unsupported object can
    // name it.
    o.tag = tag;
    o.name = node.attribute(QStringLiteral("Name"));
    if (tag == QLatin1String("TfrxMemoView") || tag == QLatin1String("TfrxSysMemoView")
        || tag == QLatin1String("TfrxDMPMemoView"))
        o.kind = Kind::Memo;
    else if (tag == QLatin1String("TfrxLineView"))
        o.kind = Kind::Line;
    else if (tag == QLatin1String("TfrxShapeView"))
        o.kind = Kind::Shape;
    else if (tag == QLatin1String("TfrxPictureView"))
        o.kind = Kind::Picture;
    else {
        warnings << QStringLiteral("L'oggetto %1 (%2) non è gestito e non verrà stampato.")
                        .arg(o.name.isEmpty() ? QStringLiteral("senza nome") : o.name, tag);
        return false;
    }

    // A missing or unreadable coordinate reads as 0.
    o.rect = QRectF(node.number(QStringLiteral("Left")), node.number(QStringLiteral("Top")),
                    node.number(QStringLiteral("Width")), node.number(QStringLiteral("Height")));
    o.visible = node.boolean(QStringLiteral("Visible"), true);
    o.font = TemplateFont::read(node, parentFont);
    o.frame = TemplateFrame::read(node);
    o.fill = node.color(QStringLiteral("Fill.BackColor"), node.color(QStringLiteral("Color"), QColor()));
    o.dataSetName = node.attribute(QStringLiteral("DataSetName"));
    o.dataField = node.attribute(QStringLiteral("DataField"));

    switch (o.kind) {
    case Kind::Memo: {
        // Newer files write Text, older ones Memo.Text; both carry escaped line breaks.
        o.text = node.has(QStringLiteral("Text")) ? node.attribute(QStringLiteral("Text"))
                                                  : node.attribute(QStringLiteral("Memo.Text"));
        o.allowExpressions = node.boolean(QStringLiteral("AllowExpressions"), true);
        // The setting must split into exactly two non-empty parts, otherwise the existing
        // delimiters stay. Example: "<%,%>" gives "<%" and "%>". A delimiter that contains a comma
        // cannot be set this way.
        const QStringList delims = node.attribute(QStringLiteral("ExpressionDelimiters"))
                                       .split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (delims.size() == 2 && !delims.at(0).isEmpty() && !delims.at(1).isEmpty()) {
            o.openDelimiter = delims.at(0);
            o.closeDelimiter = delims.at(1);
        }
        o.hAlign = hAlignOf(node.attribute(QStringLiteral("HAlign")));
        o.vAlign = vAlignOf(node.attribute(QStringLiteral("VAlign")));
        o.wordWrap = node.boolean(QStringLiteral("WordWrap"), true);
        o.autoWidth = node.boolean(QStringLiteral("AutoWidth"), false);
        o.clipped = node.boolean(QStringLiteral("Clipped"), true);
        // The gaps are clamped to the range 0 to 1000, with defaults of 2 and 1. Line spacing may
        // go down to -100.
        o.gapX = qBound(0.0, node.number(QStringLiteral("GapX"), 2), 1000.0);
        o.gapY = qBound(0.0, node.number(QStringLiteral("GapY"), 1), 1000.0);
        o.lineSpacing = qBound(-100.0, node.number(QStringLiteral("LineSpacing"), 2), 1000.0);
        // Any angle is brought into the range 0 to 359 first: -90 gives 270 and 450 gives 90.
        // Angles other than right angles, such as 45, draw unrotated.
        const int rot = ((node.integer(QStringLiteral("Rotation"), 0) % 360) + 360) % 360;
        o.rotation = (rot == 90 || rot == 180 || rot == 270) ? rot : 0;
        const QString sm = node.attribute(QStringLiteral("StretchMode"));
        // An unknown or missing StretchMode gives None.
        o.stretch = sm == QLatin1String("smActualHeight") ? Stretch::ActualHeight
            : sm == QLatin1String("smMaxHeight")          ? Stretch::MaxHeight
                                                          : Stretch::None;
        o.displayFormat.kind = formatKindOf(node.attribute(QStringLiteral("DisplayFormat.Kind")));
        o.displayFormat.format = node.attribute(QStringLiteral("DisplayFormat.FormatStr"));
        o.displayFormat.decimalSeparator = node.attribute(QStringLiteral("DisplayFormat.DecimalSeparator"));
        o.displayFormat.thousandSeparator = node.attribute(QStringLiteral("DisplayFormat.ThousandSeparator"));
        // A format string with no Kind is treated as numeric.
        if (!node.has(QStringLiteral("DisplayFormat.Kind")) && !o.displayFormat.format.isEmpty())
            o.displayFormat.kind = FormatKind::Numeric;
        o.hideZeros = node.boolean(QStringLiteral("HideZeros"), false);
        // The prefixed attributes come first, then each child highlight in file order, all
        // appended to o.highlights.
        readHighlight(node, QStringLiteral("Highlight."), o);
        // Newer files keep a list of conditions as child elements.
        for (const TemplateNode &c : node.children()) {
            if (c.tag() == QLatin1String("TfrxHighlight"))
                readHighlight(c, QString(), o);
            else if (c.tag() == QLatin1String("Highlights")) {
                for (const TemplateNode &h : c.children())
                    readHighlight(h, QString(), o);
            }
        }
        // With no text of its own, the memo shows its data field. Example: dataset Customers and
        // field Name give [Customers."Name"].
        if (o.text.isEmpty() && !o.dataField.isEmpty() && !o.dataSetName.isEmpty())
            o.text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSetName, o.dataField);
        break;
    }
    case Kind::Line:
        o.diagonal = node.boolean(QStringLiteral("Diagonal"), false);
        // A line always draws, whichever frame sides the file names: its pen is the frame's.
        o.frame.sides = 0xF;
        break;
    case Kind::Shape:
        o.shape = shapeOf(node.attribute(QStringLiteral("Shape")));
        // The curve value is taken as it stands, with no bounds; 0 when it is missing.
        o.curve = node.number(QStringLiteral("Curve"), 0);
        // A shape, like a line, draws its outline whichever frame sides the file names.
        o.frame.sides = 0xF;
        break;
    case Kind::Picture:
        o.picture = PictureData::decode(node.attribute(QStringLiteral("Picture.PropData")));
        o.fileLink = node.attribute(QStringLiteral("FileLink"));
        o.center = node.boolean(QStringLiteral("Center"), false);
        o.keepAspectRatio = node.boolean(QStringLiteral("KeepAspectRatio"), true);
        o.stretched = node.boolean(QStringLiteral("Stretched"), true);
        // The warning is only for picture data that does not decode. An object with no
        // Picture.PropData, for example one that uses only FileLink, raises none.
        if (o.picture.isNull() && node.has(QStringLiteral("Picture.PropData")))
            warnings << QStringLiteral("L'immagine di %1 non è in un formato leggibile (PNG, BMP, JPEG, GIF).")
                            .arg(o.name);
        break;
    }

    // The prefix test is case-sensitive, and attributes whose value is blank are not reported.
    // Only the four kinds handled above reach this check.
    for (const auto &a : node.attributes()) {
        if (a.first.startsWith(QLatin1String("On")) && !a.second.trimmed().isEmpty())
            warnings << QStringLiteral("L'evento %1 di %2 (%3) viene ignorato: il programma non esegue script.")
                            .arg(a.first, o.name, a.second);
    }
    return true;
}
