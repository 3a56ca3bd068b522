/*
 * Builds one shared drawing style from a template object by copying its font, colours, frame,
 * alignment, gaps, shape and picture settings, and measures the font once so layout and painting
 * can use the stored line height and ascent without measuring again.
 */
#include "reports/ItemStyle.h"

#include <QFontMetricsF>

std::shared_ptr<ItemStyle> ItemStyle::fromObject(const TemplateObject &o)
{
    auto s = std::make_shared<ItemStyle>();
    s->font = o.font.toQFont();
    s->fontName = o.font.name;
    s->fontStyle = o.font.style;
    s->textColor = o.font.color;
    s->fill = o.fill;
    s->frame = o.frame;
    s->hAlign = o.hAlign;
    s->vAlign = o.vAlign;
    s->wordWrap = o.wordWrap;
    s->clipped = o.clipped;
    s->gapX = o.gapX;
    s->gapY = o.gapY;
    const QFontMetricsF fm(s->font);
    // The font height plus the object's line spacing, never below 1, so a large negative spacing
    // cannot give a zero or backward line step: height 15 with spacing -20 gives 1.
    s->lineHeight = qMax(1.0, fm.height() + o.lineSpacing);
    s->ascent = fm.ascent();
    s->rotation = o.rotation;
    s->shape = o.shape;
    s->curve = o.curve;
    s->diagonal = o.diagonal;
    s->center = o.center;
    s->keepAspectRatio = o.keepAspectRatio;
    s->stretched = o.stretched;
    s->displayFormat = o.displayFormat;
    return s;
}
