// The staging grid's handlers: loading a file, emptying the grid, sorting by a header click.
#include "ui/import/ImportTab.h"

#include "app/Dialogs.h"
#include "ui/import/StagingGridView.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>

namespace {

const QString kChooseCaption = QStringLiteral("Carica i dati in tabella dai file supportati.");
const QString kChooseFilter = QStringLiteral("File supportati (*.xls *.xlsx *.csv *.txt *.ods)");

} // namespace

void ImportTab::bSelezionaFileClick()
{
    if (m_busy)
        return;
    const QString path = Dialogs::current().openFileName(kChooseCaption, m_lastFolder, kChooseFilter);
    std::exception_ptr failure;
    if (!path.isEmpty()) {
        m_lastFolder = QFileInfo(path).absolutePath();
        Grid->hide();
        MemoAggiorna->clear();
        LabelCurRow->setText(QStringLiteral("0"));
        LabelRowCount->setText(QStringLiteral("0"));
        LabelMemoCount->setText(QStringLiteral("..."));
        beginBusy(false);
        try {
            WaitCursor wait;
            m_pace.invalidate();
            m_grid.load(path, [this](qint64 done, qint64 total) { showLoadProgress(done, total); });
        } catch (...) {
            failure = std::current_exception();
        }
        endBusy(false);
        // What the read counted is no row of an action.
        LabelCurRow->setText(QStringLiteral("0"));
    }
    Grid->show();
    // A later load never takes the menu away.
    if (m_grid.table().rowCount() > 1)
        bGestioneGrid->setEnabled(true);
    if (failure) {
        LabelRowCount->setText(QStringLiteral("0"));
        std::rethrow_exception(failure);
    }
    QCoreApplication::processEvents();
    LabelRowCount->setText(QString::number(m_grid.table().rowCount() - 1));
    LabelCurRow->repaint();
}

void ImportTab::showLoadProgress(qint64 done, qint64 total)
{
    LabelCurRow->setText(QString::number(done));
    if (total > 0)
        LabelRowCount->setText(QString::number(total));
    turnEvents();
}

void ImportTab::bClearTabellaImportazioneClick()
{
    if (m_busy)
        return;
    m_grid.clearCells();
}

void ImportTab::GridMouseUp(int x, int y)
{
    // The grid is read by a running action or being replaced by a load: its order stays.
    if (m_busy)
        return;
    if (y < 0 || y >= Grid->horizontalHeader()->height())
        return;
    const int column = Grid->headerCellAt(x);
    if (column < 0)
        return;
    CustomSortGrid(column);
}

void ImportTab::CustomSortGrid(int column)
{
    WaitCursor wait;
    m_grid.sortByColumn(column);
}

void ImportTab::turnEvents()
{
    // Often enough for the window to feel alive, seldom enough to cost nothing.
    if (m_pace.isValid() && m_pace.elapsed() < 40)
        return;
    QCoreApplication::processEvents();
    m_pace.start();
}

void ImportTab::beginBusy(bool lockWindow)
{
    m_busy = true;
    m_menuWasEnabled = bGestioneGrid->isEnabled();
    bSelezionaFile->setEnabled(false);
    bGestioneGrid->setEnabled(false);
    bClearTabellaImportazione->setEnabled(false);
    if (lockWindow && isAttached())
        host().setImportRunning(true);
}

void ImportTab::endBusy(bool lockWindow)
{
    if (lockWindow && isAttached())
        host().setImportRunning(false);
    bSelezionaFile->setEnabled(true);
    bGestioneGrid->setEnabled(m_menuWasEnabled);
    bClearTabellaImportazione->setEnabled(true);
    m_busy = false;
}
