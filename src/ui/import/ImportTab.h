#pragma once

#include "ui/main/TabPage.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QToolButton;

// Tab 5, "5. Importazione dati": the staging grid and the result list of the imports.
class ImportTab : public TabPage
{
    Q_OBJECT
public:
    explicit ImportTab(QWidget *parent = nullptr);

    // Back to the look of a fresh start: empty result list, import menu disabled, counters reset.
    void ResetImportPage();

    QFrame *PanelTopImportazione;
    QPushButton *bSelezionaFile;
    QToolButton *bGestioneGrid;
    QPushButton *bClearTabellaImportazione;
    QSplitter *SplitterImportazione;
    QPlainTextEdit *Memo1;
    QFrame *PanelTitoloGrid;
    QLabel *LabelCurRow;
    QLabel *LabelRowCount;
    QTableWidget *Grid;
    QFrame *PanelAggiornamento;
    QLabel *LabelAggiornamento;
    QLabel *LabelMemoCount;
    QPlainTextEdit *MemoAggiorna;
};
