#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Breaks text into the lines a memo of a given width shows. The layout does it once,
// and every device draws those same lines, so a page breaks identically on screen,
// on paper and in a PDF.
class TextMeasurer
{
public:
    static QStringList breakLines(const QString &text, const QFont &font, double width, bool wordWrap);
    static double widthOf(const QString &text, const QFont &font);
};
