/*
 * Reads the frame of an object from its element: which sides are drawn, then one common line from
 * Frame.Color, Frame.Width and Frame.Style. Each side then starts as a copy of that common line,
 * and Frame.<Side>Line.* keys override it. parseStyle matches style names case-insensitively, with
 * or without the "fs" prefix. Any other text gives the caller's fallback.
 */
#include "reports/TemplateFrame.h"

#include "reports/TemplateNode.h"

TemplateFrame::Style TemplateFrame::parseStyle(const QString &text, Style fallback)
{
    // Example: " fsDash " and "dash" both give Dash; "" gives the fallback.
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("fssolid") || s == QLatin1String("solid"))
        return Style::Solid;
    if (s == QLatin1String("fsdash") || s == QLatin1String("dash"))
        return Style::Dash;
    if (s == QLatin1String("fsdot") || s == QLatin1String("dot"))
        return Style::Dot;
    if (s == QLatin1String("fsdashdot") || s == QLatin1String("dashdot"))
        return Style::DashDot;
    if (s == QLatin1String("fsdashdotdot") || s == QLatin1String("dashdotdot"))
        return Style::DashDotDot;
    if (s == QLatin1String("fsdouble") || s == QLatin1String("double"))
        return Style::Double;
    return fallback;
}

namespace {

// A number keeps only its low four bits: "15" sets all sides, and "20" gives 4, which is Top. A
// list of names sets the matching bits, and names it does not know are ignored. Empty text gives
// 0.
int parseSides(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        return n & 0xF;
    // Some designers write the set by name: "ftLeft, ftTop" or "Left, Top".
    int sides = 0;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString p : parts) {
        p = p.trimmed().toLower();
        if (p.startsWith(QLatin1String("ft")))
            p = p.mid(2);
        if (p == QLatin1String("left"))
            sides |= TemplateFrame::Left;
        else if (p == QLatin1String("right"))
            sides |= TemplateFrame::Right;
        else if (p == QLatin1String("top"))
            sides |= TemplateFrame::Top;
        else if (p == QLatin1String("bottom"))
            sides |= TemplateFrame::Bottom;
        else if (p == QLatin1String("all"))
            sides = 0xF;
    }
    return sides;
}

// Each field falls back to the common line. Unlike the common colour, a side's colour is not
// turned black when it is none, so the side keeps an invalid QColor.
TemplateFrame::Line readSide(const TemplateNode &node, const QString &prefix, const TemplateFrame::Line &common)
{
    TemplateFrame::Line l = common;
    const QColor c = node.color(prefix + QStringLiteral(".Color"), common.color);
    l.color = c;
    const double w = node.number(prefix + QStringLiteral(".Width"), common.width);
    // Widths below 0 or at 1000 and above keep the common width.
    if (w >= 0 && w < 1000)
        l.width = w;
    l.style = TemplateFrame::parseStyle(node.attribute(prefix + QStringLiteral(".Style")), common.style);
    return l;
}

} // namespace

TemplateFrame TemplateFrame::read(const TemplateNode &node)
{
    TemplateFrame f;
    // A missing Frame.Typ reads as "0", which means no sides are drawn.
    f.sides = parseSides(node.attribute(QStringLiteral("Frame.Typ"), QStringLiteral("0")));
    Line common;
    const QColor c = node.color(QStringLiteral("Frame.Color"), QColor(Qt::black));
    // Both a missing colour and "none" give a black common line.
    common.color = c.isValid() ? c : QColor(Qt::black);
    const double w = node.number(QStringLiteral("Frame.Width"), 1);
    common.width = (w >= 0 && w < 1000) ? w : 1;
    common.style = parseStyle(node.attribute(QStringLiteral("Frame.Style")), Style::Solid);
    // The common line must be complete before this point, because each side copies it as its
    // starting value.
    f.left = readSide(node, QStringLiteral("Frame.LeftLine"), common);
    f.right = readSide(node, QStringLiteral("Frame.RightLine"), common);
    f.top = readSide(node, QStringLiteral("Frame.TopLine"), common);
    f.bottom = readSide(node, QStringLiteral("Frame.BottomLine"), common);
    return f;
}
