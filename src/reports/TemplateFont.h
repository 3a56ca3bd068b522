#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class TemplateNode;

// A font as templates give it: name, height in pixels at 96 dpi (negative in the
// file), style bits Bold=1 Italic=2 Underline=4 StrikeOut=8, colour.
class TemplateFont
{
public:
    QString name = QStringLiteral("Arial");
    int height = 13; // pixels
    int style = 0;
    QColor color = Qt::black;

    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    // The font of `node`: its parent's unless ParentFont is False, or (in files that
    // omit ParentFont) unless the node carries Font.* of its own.
    static TemplateFont read(const TemplateNode &node, const TemplateFont &parent);

    // The font that draws it: the names these files use mapped to metric-compatible
    // families that are installed here, sized in pixels.
    QFont toQFont() const;
    static QString mappedFamily(const QString &name);

    bool operator==(const TemplateFont &o) const
    {
        return name == o.name && height == o.height && style == o.style && color == o.color;
    }
};
