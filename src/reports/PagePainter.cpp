/*
 * Draws a prepared page through any QPainter. paint scales to page pixels and fills each band's
 * background. It then passes every item, by kind, to the text, line, shape or picture painter, and
 * each of these reads the item's shared ItemStyle. Frames and lines go through strokeLine, which
 * turns a template line style into a pen and draws a double line as two thin parallel strokes.
 * toImage runs paint over a white raster at the requested resolution. paint and the text, shape
 * and picture painters save and restore painter state, so the caller's painter comes back
 * unchanged.
 */
#include "reports/PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// An invalid colour falls back to black and a non-positive width to 1; flat caps keep the stroke
// from reaching past its end points at frame corners.
QPen penFor(const TemplateFrame::Line &line)
{
    QPen pen(line.color.isValid() ? line.color : QColor(Qt::black));
    pen.setWidthF(line.width > 0 ? line.width : 1);
    pen.setCapStyle(Qt::FlatCap);
    switch (line.style) {
    case TemplateFrame::Style::Dash: pen.setStyle(Qt::DashLine); break;
    case TemplateFrame::Style::Dot: pen.setStyle(Qt::DotLine); break;
    case TemplateFrame::Style::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case TemplateFrame::Style::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case TemplateFrame::Style::Solid:
    // Double is drawn solid here; strokeLine turns it into two strokes.
    case TemplateFrame::Style::Double: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

void strokeLine(QPainter &p, const QPointF &a, const QPointF &b, const TemplateFrame::Line &line, bool horizontal)
{
    if (line.style != TemplateFrame::Style::Double) {
        p.setPen(penFor(line));
        p.drawLine(a, b);
        return;
    }
    // Each of the two strokes is a third of the width, at least 0.5, and they sit max(1, width) on
    // either side: a width of 3 gives two 1-unit strokes 3 units off the line.
    TemplateFrame::Line thin = line;
    thin.width = qMax(0.5, line.width / 3);
    p.setPen(penFor(thin));
    const double d = qMax(1.0, line.width);
    // Horizontal lines are split vertically and vertical lines horizontally.
    const QPointF off = horizontal ? QPointF(0, d) : QPointF(d, 0);
    p.drawLine(a - off, b - off);
    p.drawLine(a + off, b + off);
}

} // namespace

QImage PagePainter::toImage(const PreparedPage &page, double dpi)
{
    // Page units are 96-dpi pixels: at 300 dpi the scale is 3.125, so a 794 x 1123 page becomes a
    // 2482 x 3510 image after rounding up.
    const double scale = dpi / 96.0;
    const QSizeF px = page.sizePx() * scale;
    // At least 1 x 1, so an empty page still yields a usable image.
    QImage img(qMax(1, int(std::ceil(px.width()))), qMax(1, int(std::ceil(px.height()))), QImage::Format_RGB32);
    // One inch is 0.0254 m, so 96 dpi is stored as 3779 dots per metre.
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paint(p, page, scale);
    return img;
}

void PagePainter::paint(QPainter &p, const PreparedPage &page, double scale)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // After this, every rectangle in the page is in page pixels.
    p.scale(scale, scale);
    for (const PreparedBand &band : page.bands) {
        // Each band's fill is painted before its items, and bands in order, so later bands cover
        // earlier ones where they overlap.
        if (band.fill.isValid())
            p.fillRect(band.rect, band.fill);
        for (const PreparedItem &item : band.items) {
            switch (item.kind) {
            case PreparedItem::Kind::Text: paintText(p, item); break;
            case PreparedItem::Kind::Line: paintLine(p, item); break;
            case PreparedItem::Kind::Shape: paintShape(p, item); break;
            case PreparedItem::Kind::Picture: paintPicture(p, item); break;
            }
        }
    }
    p.restore();
}

void PagePainter::paintFrame(QPainter &p, const QRectF &r, const TemplateFrame &f)
{
    if (!f.any())
        return;
    // Each side is chosen by its bit in `sides` and drawn with its own line settings.
    if (f.sides & TemplateFrame::Top)
        strokeLine(p, r.topLeft(), r.topRight(), f.top, true);
    if (f.sides & TemplateFrame::Bottom)
        strokeLine(p, r.bottomLeft(), r.bottomRight(), f.bottom, true);
    if (f.sides & TemplateFrame::Left)
        strokeLine(p, r.topLeft(), r.bottomLeft(), f.left, false);
    if (f.sides & TemplateFrame::Right)
        strokeLine(p, r.topRight(), r.bottomRight(), f.right, false);
}

void PagePainter::paintText(QPainter &p, const PreparedItem &item)
{
    const ItemStyle &s = *item.style;
    const QRectF &r = item.rect;
    if (s.fill.isValid())
        p.fillRect(r, s.fill);
    // No lines, or one empty line, means only the fill and the frame are drawn.
    if (!item.lines.isEmpty() && !(item.lines.size() == 1 && item.lines.front().isEmpty())) {
        p.save();
        // IntersectClip only narrows any clip the caller already set.
        if (s.clipped)
            p.setClipRect(r, Qt::IntersectClip);
        // The text box in its own orientation, with its top-left at the origin.
        QSizeF box = r.size();
        // The box is turned about its centre; Qt rotates clockwise, so the angle is negated. At 90
        // or 270 degrees width and height swap, so a 100 x 20 rect becomes a 20 x 100 box, and the
        // next translate puts the box's top-left at the origin.
        p.translate(r.center());
        if (s.rotation != 0) {
            p.rotate(-s.rotation);
            if (s.rotation == 90 || s.rotation == 270)
                box = box.transposed();
        }
        p.translate(-box.width() / 2, -box.height() / 2);
        p.setFont(s.font);
        p.setPen(s.textColor.isValid() ? s.textColor : QColor(Qt::black));
        const QFontMetricsF fm(s.font);
        // Vertical alignment uses the whole block: a 100-high box with 3 lines of 15 starts at
        // 27.5 when centred, or at 54 at the bottom with gapY 1; centring ignores gapY.
        const double textHeight = item.lines.size() * s.lineHeight;
        double y = s.gapY;
        if (s.vAlign == TemplateObject::VAlign::Bottom)
            y = box.height() - s.gapY - textHeight;
        else if (s.vAlign == TemplateObject::VAlign::Center)
            y = (box.height() - textHeight) / 2;
        const double avail = box.width() - 2 * s.gapX;
        for (int i = 0; i < item.lines.size(); ++i) {
            const QString &line = item.lines.at(i);
            // Each baseline is the top of its line plus the font ascent.
            const double baseline = y + i * s.lineHeight + s.ascent;
            if (s.hAlign == TemplateObject::HAlign::Left) {
                p.drawText(QPointF(s.gapX, baseline), line);
                continue;
            }
            const double w = fm.horizontalAdvance(line);
            // Block justifies every line except the last and lines without spaces; those fall
            // through and are drawn from gapX like left-aligned text.
            if (s.hAlign == TemplateObject::HAlign::Block && i + 1 < item.lines.size() && line.contains(QLatin1Char(' '))) {
                const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                double wordsWidth = 0;
                for (const QString &word : words)
                    wordsWidth += fm.horizontalAdvance(word);
                // The free width is shared evenly between words: 200 available, 140 of words and 4
                // words give gaps of 20. A line whose only space is leading or trailing has one
                // word and no gap.
                const double space = words.size() > 1 ? (avail - wordsWidth) / (words.size() - 1) : 0;
                double x = s.gapX;
                for (const QString &word : words) {
                    p.drawText(QPointF(x, baseline), word);
                    // Words are placed by measured width plus the gap, so the line's own spaces,
                    // runs of them included, are not drawn.
                    x += fm.horizontalAdvance(word) + space;
                }
                continue;
            }
            double x = s.gapX;
            // Right alignment keeps gapX from the right edge; centring ignores gapX.
            if (s.hAlign == TemplateObject::HAlign::Right)
                x = box.width() - s.gapX - w;
            else if (s.hAlign == TemplateObject::HAlign::Center)
                x = (box.width() - w) / 2;
            p.drawText(QPointF(x, baseline), line);
        }
        p.restore();
    }
    // The frame follows the restore, so it is drawn on the unrotated rect and outside the text
    // clip.
    paintFrame(p, r, s.frame);
}

void PagePainter::paintLine(QPainter &p, const PreparedItem &item)
{
    const QRectF &r = item.rect;
    // A line item is stroked with its frame's single pen.
    const TemplateFrame::Line &pen = item.style->frame.pen();
    // An extent under 0.01 counts as zero, so a 200 x 0.005 rect is drawn as a horizontal line.
    if (std::fabs(r.height()) < 0.01)
        strokeLine(p, r.topLeft(), r.topRight(), pen, true);
    else if (std::fabs(r.width()) < 0.01)
        strokeLine(p, r.topLeft(), r.bottomLeft(), pen, false);
    else
        strokeLine(p, r.topLeft(), r.bottomRight(), pen, true); // a line with both extents runs corner to corner
}

void PagePainter::paintShape(QPainter &p, const PreparedItem &item)
{
    const ItemStyle &s = *item.style;
    const QRectF &r = item.rect;
    p.save();
    p.setPen(penFor(s.frame.pen()));
    p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
    switch (s.shape) {
    case TemplateObject::Shape::Rectangle:
        p.drawRect(r);
        break;
    case TemplateObject::Shape::RoundRectangle: {
        // The corner radius is twice the curve value, or a quarter of the shorter side when no
        // curve is set: 80 x 40 gives 10.
        const double radius = s.curve > 0 ? s.curve * 2 : qMin(r.width(), r.height()) / 4;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case TemplateObject::Shape::Ellipse:
        p.drawEllipse(r);
        break;
    case TemplateObject::Shape::Triangle: {
        // The apex is at the top centre and the base along the bottom edge.
        const QPointF pts[3] = {QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
        p.drawPolygon(pts, 3);
        break;
    }
    case TemplateObject::Shape::Diamond: {
        const QPointF pts[4] = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
        p.drawPolygon(pts, 4);
        break;
    }
    // The diagonal shapes draw only a line, so the brush set above has no effect on them.
    case TemplateObject::Shape::Diagonal1:
        p.drawLine(r.bottomLeft(), r.topRight());
        break;
    case TemplateObject::Shape::Diagonal2:
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    p.restore();
}

void PagePainter::paintPicture(QPainter &p, const PreparedItem &item)
{
    const ItemStyle &s = *item.style;
    const QRectF &r = item.rect;
    if (s.fill.isValid())
        p.fillRect(r, s.fill);
    // A null image or an empty rect leaves only the fill and the frame.
    if (!item.image.isNull() && r.width() > 0 && r.height() > 0) {
        QSizeF size = item.image.size();
        // Fitting with the aspect ratio kept puts a 200 x 100 image into a 100 x 100 rect as 100 x
        // 50; otherwise it fills the rect. An image that is not stretched keeps its pixel size in
        // page units.
        if (s.stretched) {
            size = s.keepAspectRatio ? size.scaled(r.size(), Qt::KeepAspectRatio) : r.size();
        }
        QRectF target(r.topLeft(), size);
        // The picture is centred in the rect or placed at its top-left, and the clip keeps a
        // picture larger than the rect inside it.
        if (s.center)
            target.moveCenter(r.center());
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawImage(target, item.image);
        p.restore();
    }
    paintFrame(p, r, s.frame);
}
