/*
 * Zooms a window by storing state as dynamic properties. The window keeps the product of all
 * steps. Each widget and layout, the first time it is seen, records its designed font, fixed or
 * minimum size, margins and spacing, and grid row height. Later steps compute these from the
 * recorded values times the total factor, so rounding does not pile up. Column widths and the
 * window's own size are instead scaled from their current values by the single step.
 */
#include "ui/main/WindowZoom.h"

#include "ui/db/DBGrid.h"

#include <QHeaderView>
#include <QLayout>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {

const char *const kFactor = "orviaZoomFactor";
const char *const kFont = "orviaZoomFont";       // designed font size: pixels, or points as negative tenths
const char *const kFixedW = "orviaZoomFixedW";
const char *const kFixedH = "orviaZoomFixedH";
const char *const kMinW = "orviaZoomMinW";
const char *const kMargins = "orviaZoomMargins";
const char *const kRows = "orviaZoomRows";

// lround rounds halves away from zero: 15 at factor 1.1 gives 16.5, which becomes 17.
int scaled(int value, double factor)
{
    return int(std::lround(value * factor));
}

// The designed value, remembered at the first step.
int designed(QObject *o, const char *name, int now)
{
    const QVariant v = o->property(name);
    if (v.isValid())
        return v.toInt();
    o->setProperty(name, now);
    return now;
}

void rememberFont(QWidget *w)
{
    const QFont f = w->font();
    // A pixel font is stored as its positive pixel size, and a 9-point font as -90. At factor
    // 1.25, scaleFont turns -90 back into 11.25 points.
    designed(w, kFont, f.pixelSize() > 0 ? f.pixelSize() : -int(std::lround(f.pointSizeF() * 10)));
}

void scaleFont(QWidget *w, double factor)
{
    QFont f = w->font();
    const int base = w->property(kFont).toInt();
    if (base > 0)
        f.setPixelSize(std::max(1, scaled(base, factor)));
    else
        f.setPointSizeF(std::max(1.0, -base / 10.0 * factor));
    w->setFont(f);
}

void scaleFixedSizes(QWidget *w, double factor)
{
    // Top-level windows are left out here; the window is resized by the step at the end of
    // scaleBy.
    if (w->isWindow())
        return;
    // A width counts as fixed once recorded, or when minimum equals maximum and is above 0.
    // Otherwise only a minimum width above 1 is scaled.
    const bool fixedW = w->property(kFixedW).isValid() || (w->minimumWidth() > 0 && w->minimumWidth() == w->maximumWidth());
    const bool fixedH = w->property(kFixedH).isValid()
                     || (w->minimumHeight() > 0 && w->minimumHeight() == w->maximumHeight());
    if (fixedW)
        w->setFixedWidth(scaled(designed(w, kFixedW, w->minimumWidth()), factor));
    else if (w->minimumWidth() > 1 || w->property(kMinW).isValid())
        w->setMinimumWidth(scaled(designed(w, kMinW, w->minimumWidth()), factor));
    if (fixedH)
        w->setFixedHeight(scaled(designed(w, kFixedH, w->minimumHeight()), factor));
}

void scaleLayout(QLayout *layout, double factor)
{
    if (!layout)
        return;
    const QMargins m = layout->contentsMargins();
    QVariant base = layout->property(kMargins);
    if (!base.isValid()) {
        // Margins and spacing are stored as one five-entry list. A negative spacing, meaning the
        // style's default, is left untouched at 607.
        base = QVariantList{m.left(), m.top(), m.right(), m.bottom(), layout->spacing()};
        layout->setProperty(kMargins, base);
    }
    const QVariantList b = base.toList();
    layout->setContentsMargins(scaled(b[0].toInt(), factor), scaled(b[1].toInt(), factor),
                               scaled(b[2].toInt(), factor), scaled(b[3].toInt(), factor));
    if (b[4].toInt() >= 0)
        layout->setSpacing(scaled(b[4].toInt(), factor));
    // Nested layouts are scaled too. Items that hold widgets return no layout and stop at the null
    // check.
    for (int i = 0; i < layout->count(); ++i)
        scaleLayout(layout->itemAt(i)->layout(), factor);
}

} // namespace

double WindowZoom::factor(const QWidget *window)
{
    const QVariant v = window->property(kFactor);
    return v.isValid() ? v.toDouble() : 1.0;
}

// A percent of 110 multiplies the zoom by 1.1. Two such steps give 1.21, so a designed 10-point
// font shows at 12.1 points.
void WindowZoom::scaleBy(QWidget *window, int percent)
{
    const double step = percent / 100.0;
    const double f = factor(window) * step;
    window->setProperty(kFactor, f);

    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    // Before any font changes: a control that takes its font from its parent would
    // otherwise remember the parent's new size as its own.
    for (QWidget *w : std::as_const(all))
        rememberFont(w);
    for (QWidget *w : std::as_const(all)) {
        scaleFont(w, f);
        scaleFixedSizes(w, f);
        scaleLayout(w->layout(), f);
        if (auto *grid = qobject_cast<DBGrid *>(w)) {
            QHeaderView *rows = grid->verticalHeader();
            rows->setDefaultSectionSize(scaled(designed(rows, kRows, rows->defaultSectionSize()), f));
            DBGrid::WidthChanges once(grid);
            for (int pos = 0; pos < grid->columnCount(); ++pos) {
                // Columns of width 0 stay at 0. The others scale from their present width by the
                // step alone.
                if (grid->columnWidthAt(pos) > 0)
                    grid->setColumnWidthAt(pos, scaled(grid->columnWidthAt(pos), step));
            }
        }
    }
    window->resize(scaled(window->width(), step), scaled(window->height(), step));
}
