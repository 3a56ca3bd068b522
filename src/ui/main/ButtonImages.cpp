/*
 * Draws the small button pictures onto a 16 x 16 transparent pixmap with antialiasing and keeps
 * each finished icon by index for the rest of the run. icon() looks the index up in a
 * function-local static hash first. On a miss it paints with one of the drawing helpers, each
 * working in the pixmap's own 0 to 16 coordinates and setting its own pen and brush before
 * drawing. An index with no picture yields a null QIcon, which is not stored, so it is looked up
 * and rejected again on every call.
 */
#include "ui/main/ButtonImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ButtonImages {

namespace {

// The almond outline is two quadratic curves meeting at the left and right corners, filled white,
// with the pupil drawn over it without an outline; when struck, a red diagonal from lower left to
// upper right goes over both.
void eye(QPainter &p, bool struck)
{
    QPainterPath lid;
    lid.moveTo(1.5, 8);
    lid.quadTo(8, 1, 14.5, 8);
    lid.quadTo(8, 15, 1.5, 8);
    p.setPen(QPen(QColor(30, 60, 120), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(lid);
    p.setBrush(QColor(40, 110, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    if (struck) {
        p.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
    }
}

// Roof triangle, then the wall under it, then a door whose bottom edge meets the wall's at y = 14
// (7 + 7 and 10 + 4).
void school(QPainter &p)
{
    p.setPen(QPen(QColor(110, 50, 20), 1));
    p.setBrush(QColor(230, 120, 60));
    const QPointF roof[] = {{1.5, 7}, {8, 2}, {14.5, 7}};
    p.drawPolygon(roof, 3);
    p.setBrush(QColor(245, 225, 180));
    p.drawRect(QRectF(2.5, 7, 11, 7));
    p.setBrush(QColor(110, 50, 20));
    p.drawRect(QRectF(6.5, 10, 3, 4));
}

// A green disc nearly filling the square, with a white tick over it; the brush is cleared so the
// tick's points draw only as a stroke.
void badge(QPainter &p)
{
    p.setPen(QPen(QColor(20, 90, 40), 1));
    p.setBrush(QColor(80, 180, 100));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF tick[] = {{4.5, 8}, {7, 10.5}, {11.5, 5.5}};
    p.drawPolyline(tick, 3);
}

// A white sheet with three lines evenly spaced at y = 5, 8 and 11.
void list(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
    p.setPen(QPen(QColor(40, 90, 170), 1.4));
    for (double y : {5.0, 8.0, 11.0})
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

void cross(QPainter &p)
{
    p.setPen(QPen(QColor(200, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void arrow(QPainter &p)
{
    // No pen, so the triangle has no outline, only its fill.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 200));
    const QPointF head[] = {{5, 3}, {12, 8}, {5, 13}};
    p.drawPolygon(head, 3);
}

void townHall(QPainter &p)
{
    p.setPen(QPen(QColor(70, 70, 90), 1));
    p.setBrush(QColor(200, 205, 220));
    const QPointF pediment[] = {{1.5, 6}, {8, 1.5}, {14.5, 6}};
    p.drawPolygon(pediment, 3);
    // The base strip shares the pediment's brush; the columns below end at y = 13 (6.5 + 6.5),
    // where the base starts.
    p.drawRect(QRectF(1.5, 13, 13, 1.5));
    p.setBrush(QColor(240, 240, 245));
    // Three columns, each 2 wide, at x = 3, 7 and 11.
    for (double x : {3.0, 7.0, 11.0})
        p.drawRect(QRectF(x, 6.5, 2, 6.5));
}

void envelope(QPainter &p)
{
    p.setPen(QPen(QColor(60, 60, 90), 1));
    p.setBrush(QColor(250, 245, 225));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    const QPointF flap[] = {{1.5, 3.5}, {8, 8.5}, {14.5, 3.5}};
    p.drawPolyline(flap, 3);
    p.setPen(QPen(QColor(0, 140, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick reaches x = 15, past the envelope's right edge at 14.5, so it stands out over the
    // corner.
    const QPointF tick[] = {{8.5, 12}, {10.5, 14}, {15, 9}};
    p.drawPolyline(tick, 3);
}

void turningArrow(QPainter &p)
{
    p.setPen(QPen(QColor(20, 110, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree: the arc starts at the top (90°) and runs 270°
    // anticlockwise, leaving the upper-right quarter open for the arrow head drawn next at the
    // arc's top.
    p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 110, 40));
    const QPointF head[] = {{8, 0.5}, {12, 3}, {8, 5.5}};
    p.drawPolygon(head, 3);
}

} // namespace

QIcon icon(int index)
{
    // Filled once per index; later calls return the stored icon without painting.
    static QHash<int, QIcon> drawn;
    const auto found = drawn.constFind(index);
    if (found != drawn.constEnd())
        return *found;
    QPixmap pixmap(16, 16);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    {
        // The painter lives only inside this block, so painting is finished before the pixmap
        // becomes an icon.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        switch (index) {
        case Cancel:
            cross(p);
            break;
        case Entry:
            arrow(p);
            break;
        case Town:
            townHall(p);
            break;
        case MailCheck:
            envelope(p);
            break;
        case Refresh:
            turningArrow(p);
            break;
        case Hide:
            eye(p, true);
            break;
        case Show:
            eye(p, false);
            break;
        case SchoolOrder:
            school(p);
            break;
        case State:
            badge(p);
            break;
        case List:
            list(p);
            break;
        default:
            // An unknown index returns a null icon straight away; nothing is cached for it.
            return QIcon();
        }
    }
    const QIcon result(pixmap);
    // Only successfully drawn pictures reach the cache.
    drawn.insert(index, result);
    return result;
}

} // namespace ButtonImages
