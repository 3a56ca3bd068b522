#pragma once

#include "reports/TemplateFrame.h"
#include "reports/TemplateObject.h"

#include <QColor>
#include <QFont>

#include <memory>

// How a laid-out item is drawn, shared by every item that comes from the same
// template object (and the same highlight), so ten thousand rows cost one copy.
class ItemStyle
{
public:
    QFont font;
    QString fontName; // as the template names it, for documents opened on the offices' machines
    int fontStyle = 0; // TemplateFont style bits
    QColor textColor = Qt::black;
    QColor fill; // invalid: transparent
    TemplateFrame frame;
    TemplateObject::HAlign hAlign = TemplateObject::HAlign::Left;
    TemplateObject::VAlign vAlign = TemplateObject::VAlign::Top;
    bool wordWrap = true;
    bool clipped = true;
    double gapX = 2;
    double gapY = 1;
    double lineHeight = 15; // font height plus the line spacing
    double ascent = 12;
    int rotation = 0;
    TemplateObject::Shape shape = TemplateObject::Shape::Rectangle;
    double curve = 0;
    bool diagonal = false;
    bool center = false;
    bool keepAspectRatio = true;
    bool stretched = true;
    TemplateObject::DisplayFormat displayFormat;

    static std::shared_ptr<ItemStyle> fromObject(const TemplateObject &object);
};
