#pragma once

#include "ui/main/DBGrid.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 3, "3. Scuole": the schools register.
class SchoolsTab : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolsTab(QWidget *parent = nullptr);

    static QVector<DBGridColumn> scuColumns();

    QFrame *PanelTopScuole;
    QPushButton *bAutosizeDBScuole; // tag 2
    QWidget *NavScuAdm;
    QComboBox *cbFiltroScuole;
    QComboBox *cbCercaScuola;
    QLineEdit *eCercaScuola;
    QToolButton *bAzzeraCercaScuole;
    QLineEdit *ID_SCU;
    QLabel *LabelSchedaScuola;
    QFrame *PanelSchedaScuola;
    DBGrid *DBGridSCU;
};
