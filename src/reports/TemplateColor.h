#pragma once

#include <QColor>
#include <QString>

// Colours as templates write them: $00BBGGRR integers (decimal or "$" hex), system
// colours as negative values by their low byte, "none" as 536870911, or a colour name.
class TemplateColor
{
public:
    // An invalid QColor is "none". `ok` is false for a text that is no colour at all.
    static QColor parse(const QString &text, bool *ok = nullptr);
    static QColor systemColor(int index);
    // The integer a template stores for the colour (536870911 for none).
    static qint64 toTemplate(const QColor &color);

    static constexpr qint64 kNone = 536870911;    // 0x1FFFFFFF
    static constexpr qint64 kDefault = 536870912; // 0x20000000: "as the parent", drawn as none
};
