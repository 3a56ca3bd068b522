#pragma once

#include <QColor>

class TemplateNode;

// The frame around an object (or the pen of a line or shape): which sides are drawn,
// and per side its colour, width in pixels and dash style.
class TemplateFrame
{
public:
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    enum class Style { Solid, Dash, Dot, DashDot, DashDotDot, Double };

    struct Line
    {
        QColor color = Qt::black;
        double width = 1;
        Style style = Style::Solid;
    };

    int sides = 0;
    Line left, right, top, bottom;

    static TemplateFrame read(const TemplateNode &node);
    static Style parseStyle(const QString &text, Style fallback);

    // The pen of lines and shapes: one line, whichever sides are set.
    const Line &pen() const { return top; }
    bool any() const { return sides != 0; }
};
