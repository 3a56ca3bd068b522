#pragma once

#include "ui/main/GuardedEvents.h"

#include <QMenu>
#include <QPointer>

class DBGrid;

// The list that drops from a grid's corner arrow: one tick per column, in the grid's
// current order. A tick shows or hides its column at once and the list stays open until
// "&OK" (or a click elsewhere); the last visible column cannot be taken away.
class ColumnChooser : public GuardedEvents<QMenu>
{
    Q_OBJECT
public:
    explicit ColumnChooser(DBGrid *grid);

    static const QString kCaption;   // "Select columns"
    static const QString kOk;        // "&OK"
    static const QString kLastOne;   // "At least one column must be visible!"

protected:
    void onMouseRelease(QMouseEvent *event) override;
    void onKeyPress(QKeyEvent *event) override;

private:
    void toggled(QAction *action, int position, bool on);

    QPointer<DBGrid> m_grid;
};
