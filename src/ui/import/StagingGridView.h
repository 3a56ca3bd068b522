#pragma once

#include "ui/main/GuardedEvents.h"

#include <QTableView>

// The staging grid on the import page: small text in tight rows, the file's header as
// a bold fixed row on top, whole rows selected in ranges, column borders dragged in the
// header. A mouse button released over a header cell is reported with its position, so
// the page decides whether that was a click on a cell or the end of a column resize.
class StagingGridView : public GuardedEvents<QTableView>
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 14;

    explicit StagingGridView(QWidget *parent = nullptr);

    // The header cell that strictly contains `x` (header coordinates); -1 on a border,
    // right of the last column, or nowhere.
    int headerCellAt(int x) const;

Q_SIGNALS:
    // Any mouse button released over the header, unless the press started a resize.
    void headerMouseUp(int x, int y);

protected:
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_resizing = false;
};
