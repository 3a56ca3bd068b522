#pragma once

#include "ui/main/DBGrid.h"

#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 1, "1. Tabella iscritti": the member grid and the bar above it.
class MembersTab : public QWidget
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
};
