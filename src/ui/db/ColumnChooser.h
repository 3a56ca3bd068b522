#pragma once

#include <QMenu>
#include <QPointer>

class DBGrid;

// The list that drops from a grid's corner arrow: one tick per column, in the grid's
// current order. A tick shows or hides its column at once and the list stays open until
// "&OK" (or a click elsewhere); the last visible column cannot be taken away.
class ColumnChooser : public QMenu
{
    Q_OBJECT
public:
    explicit ColumnChooser(DBGrid *grid);

    static const QString kCaption;   // "Select columns"
    static const QString kOk;        // "&OK"
    static const QString kLastOne;   // "At least one column must be visible!"

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggled(QAction *action, int position, bool on);

    QPointer<DBGrid> m_grid;
};
