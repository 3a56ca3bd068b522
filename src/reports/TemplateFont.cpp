/*
 * Builds the font of a template object from its element, starting from the parent's font, and
 * turns it into a QFont for drawing. read first decides whether the element has a font of its own.
 * When it does, each field starts from the parent and is replaced only by a readable value in
 * range. toQFont swaps the family through mappedFamily and applies the pixel size and the four
 * style bits.
 */
#include "reports/TemplateFont.h"

#include "reports/TemplateNode.h"

#include <QHash>

#include <cstdlib>

TemplateFont TemplateFont::read(const TemplateNode &node, const TemplateFont &parent)
{
    // When ParentFont is present it alone decides: "False" gives an own font, and "True" keeps the
    // parent even if Font.Name is set. Without ParentFont, any one of the four Font.* keys is
    // enough.
    const bool ownFont = node.has(QStringLiteral("ParentFont"))
        ? !node.boolean(QStringLiteral("ParentFont"), true)
        : (node.has(QStringLiteral("Font.Name")) || node.has(QStringLiteral("Font.Height"))
           || node.has(QStringLiteral("Font.Style")) || node.has(QStringLiteral("Font.Color")));
    if (!ownFont)
        return parent;
    TemplateFont f = parent;
    const QString name = node.attribute(QStringLiteral("Font.Name")).trimmed();
    if (!name.isEmpty())
        f.name = name;
    // The fallback is the negated parent height, so abs() gives the parent's height back when the
    // key is missing or unreadable. Example: parent 13, no Font.Height gives -13 and then 13;
    // "-16" gives 16.
    const int h = std::abs(node.integer(QStringLiteral("Font.Height"), -parent.height));
    // A height of 0, or of 2000 and above, keeps the parent's height.
    if (h > 0 && h < 2000)
        f.height = h;
    // Only the four style bits survive: 17 becomes 1, which is Bold.
    f.style = node.integer(QStringLiteral("Font.Style"), parent.style) & 0xF;
    const QColor c = node.color(QStringLiteral("Font.Color"), parent.color);
    // A colour of "none" reads as an invalid QColor and is drawn black here, so the text stays
    // visible.
    f.color = c.isValid() ? c : QColor(Qt::black);
    return f;
}

QString TemplateFont::mappedFamily(const QString &name)
{
    static const QHash<QString, QString> map{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("calibri"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    // The lookup ignores case and surrounding spaces, so " Arial " finds Liberation Sans. Unknown
    // names come back as given, untrimmed.
    return map.value(name.trimmed().toLower(), name);
}

QFont TemplateFont::toQFont() const
{
    QFont f(mappedFamily(name));
    // A height of zero or less draws at 13 pixels.
    f.setPixelSize(height > 0 ? height : 13);
    f.setBold(style & Bold);
    f.setItalic(style & Italic);
    f.setUnderline(style & Underline);
    f.setStrikeOut(style & StrikeOut);
    // Unhinted outlines measure the same on screen, in a PDF and on paper, so the
    // lines break in the same places everywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
    // With kerning off, each glyph's advance does not depend on its neighbour.
    f.setKerning(false);
    return f;
}
