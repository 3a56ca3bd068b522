#pragma once

#include "ui/main/DBGrid.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 4, "4. Classi di concorso": the competition-classes register.
class ClassesTab : public QWidget
{
    Q_OBJECT
public:
    explicit ClassesTab(QWidget *parent = nullptr);

    static QVector<DBGridColumn> claColumns();

    QFrame *PanelTopClassi;
    QPushButton *bAutosizeDBGridCLA; // tag 3
    QWidget *NavClaAdm;
    QComboBox *cbCercaCLA;
    QLineEdit *eCercaCLA;
    QToolButton *bAzzeraCercaClassi;
    QLabel *LabelNumClassi;
    QLineEdit *SIDI;
    QLineEdit *GRA;
    QLineEdit *DEN;
    DBGrid *DBGridCLA;
};
