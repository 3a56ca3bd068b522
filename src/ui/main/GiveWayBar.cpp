/*
 * Hides whole groups of a bar's controls when the bar is narrower than its visible controls need,
 * and shows them again when it widens. The constructor frees the bar from its layout's minimum
 * size and filters the bar's resize, show and layout-request events, each of which reruns
 * update(). update() marks groups as yielding in the order they were added until the estimated
 * width fits, then hides or shows their controls. Each control it hides is tagged with the
 * orviaGivingWay property, and only tagged controls are shown again later.
 */
#include "ui/main/GiveWayBar.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

GiveWayBar::GiveWayBar(QFrame *bar)
    : GuardedEventFilter(bar), m_bar(bar)
{
    // The bar takes whatever width the window gives it; this object decides what shows.
    if (QLayout *l = bar->layout())
        l->setSizeConstraint(QLayout::SetNoConstraint);
    // Width 1 lets the window shrink the bar below its contents; update() then decides what to
    // hide.
    bar->setMinimumWidth(1);
    bar->installEventFilter(this);
}

void GiveWayBar::addGroup(const QList<QWidget *> &controls)
{
    // QPointer turns a deleted control into null, which update() skips.
    QList<QPointer<QWidget>> group;
    for (QWidget *w : controls)
        group << w;
    m_groups << group;
    // Each new group starts visible; m_yielding stays in step with m_groups by index.
    m_yielding << false;
}

int GiveWayBar::minimumWidthOf(const QWidget *w)
{
    // A control that must not shrink (a caption, a button) needs its whole size hint.
    const QSizePolicy policy = w->sizePolicy();
    // For example a caption with a Fixed policy counts its full sizeHint width, a line edit with a
    // Preferred policy only its minimumSizeHint, and an explicit minimumWidth overrides both.
    int width = (policy.horizontalPolicy() & QSizePolicy::ShrinkFlag) ? w->minimumSizeHint().width()
                                                                       : w->sizeHint().width();
    if (w->minimumWidth() > 0)
        width = w->minimumWidth();
    return std::max(width, 0);
}

int GiveWayBar::neededWidth() const
{
    return neededWidth(m_yielding);
}

int GiveWayBar::neededWidth(const QVector<bool> &yielding) const
{
    QLayout *layout = m_bar->layout();
    if (!layout)
        return 0;
    auto gives = [&](const QWidget *w) {
        for (int g = 0; g < m_groups.size(); ++g) {
            if (yielding.at(g) && m_groups.at(g).contains(w))
                return true;
        }
        return false;
    };
    const QMargins margins = layout->contentsMargins();
    int width = margins.left() + margins.right();
    int items = 0;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            // Hidden for reasons of its own (not giving way here): it takes no room.
            if (w->isHidden() && !w->property("orviaGivingWay").toBool())
                continue;
            if (gives(w))
                continue;
            width += minimumWidthOf(w);
            ++items;
        } else if (QSpacerItem *s = item->spacerItem()) {
            // A spacer adds its minimum width but is not counted among the items that get spacing.
            width += s->minimumSize().width();
        }
    }
    if (items > 1)
        width += layout->spacing() * (items - 1);
    return width;
}

void GiveWayBar::update()
{
    // hide() and show() can send the bar events that call update() again; the flag makes such
    // nested calls return at once.
    if (m_updating)
        return;
    m_updating = true;
    const int room = m_bar->width();
    QVector<bool> yielding(m_groups.size(), false);
    // Each pass yields one more group and measures again: with three groups, if the bar fits once
    // the first yields, the other two stay. If it still does not fit after every group yields, all
    // are hidden anyway.
    for (int g = 0; g < m_groups.size() && neededWidth(yielding) > room; ++g)
        yielding[g] = true;
    for (int g = 0; g < m_groups.size(); ++g) {
        for (const QPointer<QWidget> &w : std::as_const(m_groups.at(g))) {
            if (!w)
                continue;
            const bool wasGiving = w->property("orviaGivingWay").toBool();
            // A control already hidden by its own code is left untagged, so it is not shown when
            // its group comes back.
            if (yielding.at(g) && !w->isHidden()) {
                w->setProperty("orviaGivingWay", true);
                w->hide();
            } else if (!yielding.at(g) && wasGiving) {
                w->setProperty("orviaGivingWay", false);
                w->show();
            }
        }
    }
    // Kept so that neededWidth() without arguments measures the state just applied.
    m_yielding = yielding;
    m_updating = false;
}

bool GiveWayBar::onEventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && (event->type() == QEvent::Resize || event->type() == QEvent::Show
                             || event->type() == QEvent::LayoutRequest))
        update();
    // The base returns false, so the bar still receives every event.
    return GuardedEventFilter::onEventFilter(watched, event);
}
