#pragma once

#include "ui/db/DBGrid.h"
#include "ui/main/TabPage.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 3, "3. Scuole": the schools register. Its grid and search go in SchoolsGrid.cpp,
// the school form and its pickers in SchoolsForm.cpp.
class SchoolsTab : public TabPage
{
    Q_OBJECT
public:
    explicit SchoolsTab(QWidget *parent = nullptr);

    static QVector<DBGridColumn> scuColumns();

    QFrame *PanelTopScuole;
    QPushButton *bAutosizeDBScuole;
    QWidget *NavScuAdm;
    QComboBox *cbFiltroScuole;
    QComboBox *cbCercaScuola;
    QLineEdit *eCercaScuola;
    QToolButton *bAzzeraCercaScuole;
    QLineEdit *ID_SCU;
    QLabel *LabelSchedaScuola;
    QFrame *PanelSchedaScuola;
    DBGrid *DBGridSCU;

    // ---- handlers
    void Tab3Show();
    void bAutoSizeDBGridClick();

protected:
    void attached() override;
    void shown() override { Tab3Show(); }
};
