#pragma once

#include "ui/db/DBGrid.h"
#include "ui/main/TabPage.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 4, "4. Classi di concorso": the competition-classes register. Its grid, search and
// form go in ClassesGrid.cpp.
class ClassesTab : public TabPage
{
    Q_OBJECT
public:
    explicit ClassesTab(QWidget *parent = nullptr);

    static QVector<DBGridColumn> claColumns();

    QFrame *PanelTopClassi;
    QPushButton *bAutosizeDBGridCLA;
    QWidget *NavClaAdm;
    QComboBox *cbCercaCLA;
    QLineEdit *eCercaCLA;
    QToolButton *bAzzeraCercaClassi;
    QLabel *LabelNumClassi;
    QLineEdit *SIDI;
    QLineEdit *GRA;
    QLineEdit *DEN;
    DBGrid *DBGridCLA;

    // ---- handlers
    void Tab4Show();
    void bAutoSizeDBGridClick();

protected:
    void attached() override;
    void shown() override { Tab4Show(); }
};
