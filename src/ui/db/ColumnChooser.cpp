/*
 * Builds the column list for a DBGrid: one checkable action per column, in header order, then an
 * OK action that closes the menu. Each action keeps its field name instead of its position and
 * looks the position up again when toggled, so a column that moved while the list was open is
 * still the one shown or hidden. Clicks and Space or Enter on a tick trigger it without closing
 * the menu, and toggled refuses to hide the last visible column.
 */
#include "ui/db/ColumnChooser.h"

#include "app/Dialogs.h"
#include "ui/db/DBGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>

const QString ColumnChooser::kCaption = QStringLiteral("Select columns");
const QString ColumnChooser::kOk = QStringLiteral("&OK");
const QString ColumnChooser::kLastOne = QStringLiteral("At least one column must be visible!");

ColumnChooser::ColumnChooser(DBGrid *grid)
    : GuardedEvents(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("ColumnChooser"));
    setTitle(kCaption);
    addSection(kCaption);
    for (int pos = 0; pos < grid->columnCount(); ++pos) {
        // A title with "&" must not turn into an accelerator.
        QString caption = grid->titleAt(pos);
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *a = addAction(caption);
        a->setCheckable(true);
        a->setChecked(grid->isColumnVisibleAt(pos));
        const QString field = grid->fieldAt(pos);
        // m_grid is a QPointer, so a tick toggled after the grid is gone does nothing.
        connectHandler(a, &QAction::toggled, this, [this, a, field](bool on) {
            if (m_grid)
                toggled(a, m_grid->positionOf(field), on);
        });
    }
    addSeparator();
    QAction *ok = addAction(kOk);
    ok->setObjectName(QStringLiteral("ColumnChooserOk"));
    connect(ok, &QAction::triggered, this, &QMenu::close);
}

void ColumnChooser::toggled(QAction *action, int position, bool on)
{
    if (!on) {
        int visible = 0;
        for (int pos = 0; pos < m_grid->columnCount(); ++pos)
            visible += m_grid->isColumnVisibleAt(pos) ? 1 : 0;
        // The count is taken before the change: with one column visible and that column being the
        // one unticked, the tick is put back. The QSignalBlocker keeps setChecked(true) from
        // running this handler again through toggled.
        if (visible <= 1 && m_grid->isColumnVisibleAt(position)) {
            const QSignalBlocker quiet(action);
            action->setChecked(true);
            Dialogs::current().showMessage(kLastOne);
            return;
        }
    }
    m_grid->setColumnVisibleAt(position, on);
}

void ColumnChooser::onMouseRelease(QMouseEvent *event)
{
    // A tick keeps the list open, so that several columns can be changed in one go.
    QAction *a = actionAt(event->position().toPoint());
    // Only enabled checkable entries are handled here; OK and the section title go to the menu,
    // which closes on OK.
    if (a && a->isCheckable() && a->isEnabled()) {
        a->trigger();
        event->accept();
        return;
    }
    GuardedEvents::onMouseRelease(event);
}

void ColumnChooser::onKeyPress(QKeyEvent *event)
{
    QAction *a = activeAction();
    if (a && a->isCheckable() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                                  || event->key() == Qt::Key_Enter)) {
        a->trigger();
        event->accept();
        return;
    }
    GuardedEvents::onKeyPress(event);
}
