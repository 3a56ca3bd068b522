#pragma once

#include "reports/PreparedPage.h"

#include <QImage>

class QPainter;

// Draws a laid-out page on any paint device: the preview's widget or image, a
// printer, a PDF. Only positions and the lines the layout chose are drawn, so every
// device shows the same page.
class PagePainter
{
public:
    // The page's top-left corner is at the painter's origin; `scale` is device units per
    // page pixel (a 96-dpi pixel), e.g. resolution / 96 for a printer. A printer must be in
    // full-page mode, so that its origin is the corner of the sheet and not of the
    // printable area, or every page shifts by the printer's own margins.
    static void paint(QPainter &painter, const PreparedPage &page, double scale);
    // The page on a white image at `dpi`.
    static QImage toImage(const PreparedPage &page, double dpi = 96);

private:
    static void paintText(QPainter &p, const PreparedItem &item);
    static void paintFrame(QPainter &p, const QRectF &r, const TemplateFrame &frame);
    static void paintLine(QPainter &p, const PreparedItem &item);
    static void paintShape(QPainter &p, const PreparedItem &item);
    static void paintPicture(QPainter &p, const PreparedItem &item);
};
