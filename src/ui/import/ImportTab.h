#pragma once

#include "import/ImportHooks.h"
#include "import/StagingModel.h"
#include "ui/main/TabPage.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class SplitButton;
class StagingGridView;

// Tab 5, "5. Importazione dati": the staging grid and the result list of the imports.
//
// Handlers by topic: ImportGrid.cpp loads, empties and sorts the staging grid;
// ImportMenu.cpp builds the import menu and runs the chosen action, with the page and
// the window's interfering commands locked until it ends.
class ImportTab : public TabPage
{
    Q_OBJECT
public:
    explicit ImportTab(QWidget *parent = nullptr);
    ~ImportTab() override;

    // Back to the look of a fresh start: empty result list, import menu disabled, counters reset.
    void ResetImportPage();

    // True while a file is read or an import action runs.
    bool isBusy() const { return m_busy; }
    // The menu shown by the last press of the import button.
    QMenu *importMenu() const { return m_menu; }

    QFrame *PanelTopImportazione;
    QPushButton *bSelezionaFile;
    SplitButton *bGestioneGrid;
    QPushButton *bClearTabellaImportazione;
    QSplitter *SplitterImportazione;
    QPlainTextEdit *Memo1;
    QFrame *PanelTitoloGrid;
    QLabel *LabelCurRow;
    QLabel *LabelRowCount;
    StagingGridView *Grid;
    QFrame *PanelAggiornamento;
    QLabel *LabelAggiornamento;
    QLabel *LabelMemoCount;
    QPlainTextEdit *MemoAggiorna;

    // ---- handlers (ImportGrid.cpp)
    void bSelezionaFileClick();
    void bClearTabellaImportazioneClick();
    // A mouse button released at (x, y) of the grid's header row.
    void GridMouseUp(int x, int y);
    void CustomSortGrid(int column);

    // ---- handlers (ImportMenu.cpp)
    void bGestioneGridImportazione();
    void OnClickGestioneGridImportazioneHandler(int code);

protected:
    void attached() override;

private:
    void connectHandlers();
    // The page's own commands (and, for an import, the window's interfering ones) are
    // disabled from begin to end; every handler that turns events meanwhile pairs them.
    void beginBusy(bool lockWindow);
    void endBusy(bool lockWindow);
    ImportHooks importHooks();
    // The row being read, shown at once; the window turns its events at a steady pace.
    void showCurrentRow(qint64 row);
    void showLoadProgress(qint64 done, qint64 total);
    void turnEvents();

    StagingModel m_grid;
    QPointer<QMenu> m_menu;
    QString m_lastFolder;
    QElapsedTimer m_pace;
    bool m_busy = false;
    bool m_menuWasEnabled = false;
};
