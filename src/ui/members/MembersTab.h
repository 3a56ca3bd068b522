#pragma once

#include "ui/db/DBGrid.h"
#include "ui/main/TabPage.h"

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 1, "1. Tabella iscritti": the member grid and the bar above it.
//
// Handlers by topic: MembersGrid.cpp holds the grid and its bar (column fitting, and the
// column presets, sorting, row number, selection, hiding and showing to come); the views
// chosen on this tab (date of last change, selected rows) belong in MembersViews.cpp.
// The views and searches of the connection and filter bars are the window's.
class MembersTab : public TabPage
{
    Q_OBJECT
public:
    explicit MembersTab(QWidget *parent = nullptr);

    // The member grid's columns in design order; positions in the routines count from here.
    static QVector<DBGridColumn> iscColumns();

    QFrame *PanelTopTabellaIscritti;
    QPushButton *bAutoSizeDBGridISC;
    QWidget *NavISC1;
    QComboBox *cbFiltroColonne;
    QDateTimeEdit *DataUltimaModifica;
    QPushButton *bPrima;
    QPushButton *bDopo;
    QPushButton *bUguale;
    QPushButton *bSelezionati;
    QToolButton *bNascondiMostra;
    QLabel *LabelRowNum;
    QLineEdit *ID_ISC1;
    DBGrid *DBGridISC;

    // ---- handlers
    void Tab1Show();
    void bAutoSizeDBGridISCClick();

protected:
    void attached() override;
    void shown() override { Tab1Show(); }
};
