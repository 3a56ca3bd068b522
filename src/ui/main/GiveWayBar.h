#pragma once

#include "ui/main/GuardedEventFilter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

class QFrame;
class QWidget;

// Keeps a bar of controls readable at any window width: when the bar is too narrow for
// every control at a width that shows its whole caption, the least important groups of
// controls give way (they are hidden) until the rest fits, and come back as soon as there
// is room. Nothing is ever squeezed over its neighbour.
class GiveWayBar : public GuardedEventFilter<QObject>
{
    Q_OBJECT
public:
    explicit GiveWayBar(QFrame *bar);

    // Controls that go and come back together; the group added first gives way first.
    void addGroup(const QList<QWidget *> &controls);
    // What the bar needs to show every control that is not giving way now, in pixels.
    int neededWidth() const;
    // Lays the groups out again for the bar's present width.
    void update();

    static int minimumWidthOf(const QWidget *w);

protected:
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    int neededWidth(const QVector<bool> &yielding) const;

    QFrame *m_bar;
    QVector<QList<QPointer<QWidget>>> m_groups;
    QVector<bool> m_yielding;
    bool m_updating = false;
};
