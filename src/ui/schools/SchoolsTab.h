#pragma once

#include "ui/db/DBGrid.h"
#include "ui/main/TabPage.h"
#include "ui/main/ValuePicker.h"

#include <memory>

class DBEdit;
class DBNavigator;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SplitButton;

// Tab 3, "3. Scuole": the schools register.
//
// Handlers by topic: SchoolsTab.cpp builds the tab; SchoolsGrid.cpp holds the grid and the
// bar above it (kind filter, selected schools, search, reset, sorting); SchoolsForm.cpp the
// school form's commands (kind code, aliases in capitals) and its pickers (type,
// national-registry name, municipality). The rules themselves are SchoolRegister's.
class SchoolsTab : public TabPage
{
    Q_OBJECT
public:
    explicit SchoolsTab(QWidget *parent = nullptr);
    ~SchoolsTab() override;

    static QVector<DBGridColumn> scuColumns();

    // ---- top bar
    QFrame *PanelTopScuole;
    QPushButton *bAutosizeDBScuole;
    DBNavigator *NavScuAdm;
    QComboBox *cbFiltroScuole;
    QComboBox *cbCercaScuola;
    QLineEdit *eCercaScuola;
    QToolButton *bAzzeraCercaScuole;
    DBEdit *ID_SCU;

    // ---- school form
    QLabel *LabelSchedaScuola;
    QFrame *PanelSchedaScuola;
    DBEdit *UFFICIO;
    SplitButton *bMenuUfficio;
    DBEdit *NOME_SCU;
    QPushButton *bUppercaseDenIst;
    DBEdit *TIPO;
    SplitButton *bTipo;
    DBEdit *COD;
    QComboBox *cbCodScuola;
    QLabel *LabelCod;
    DBEdit *MAIL;
    DBEdit *PEC;
    DBEdit *TEL_SCU;
    DBEdit *COMUNE;
    SplitButton *bComuneIstituto;
    DBEdit *IND_SCU;
    DBEdit *DS;
    DBEdit *DSREG;

    DBGrid *DBGridSCU;

    // ---- handlers
    void Tab3Show();
    void bAutoSizeDBGridClick();
    void cbFiltroScuoleClick();
    void SelectFromDBGridSCU();
    void eCercaScuolaKeyUp();
    void cbCercaScuolaClick();
    void bAzzeraCercaScuoleClick();
    void DBGridSCUTitleClick(int position);
    void cbCodScuolaClick();
    void bTipoClick();
    void OnClickInserisciTipoHandler(const ValuePicker::Choice &choice);
    void bCaricaMenuUfficio();
    void OnClickInserisciUfficioHandler(const ValuePicker::Choice &choice);
    void bComuneIstitutoClick();
    void OnClickInserisciComuneIstitutoHandler(const ValuePicker::Choice &choice);
    void bUppercaseDenIstClick();

    // The menus the last clicks of the picker buttons built.
    QMenu *typeMenu() const { return m_typePicker->menu(); }
    QMenu *officeMenu() const { return m_officePicker->menu(); }
    QMenu *townMenu() const { return m_townPicker->menu(); }

    // A new session: no kind filter, search, sort, selection or chosen code.
    void ResetSchoolsTab();

protected:
    void attached() override;
    void shown() override { Tab3Show(); }
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *buildForm();
    // The search condition of the chosen column on the box's text, switched on or off.
    void searchSchools(bool asTyped);
    // After a command over the selected schools: nothing selected but the school at
    // `row` (1-based, as the cursor counted when the command began), which is current again.
    void reselectRow(int row);
    // The selected schools the grid shows, in selection order.
    QList<QVariant> selectedSchools() const;
    // The search switched off (the box keeps its text) and the schools counted again.
    void showWholeFilter();

    std::unique_ptr<ValuePicker> m_typePicker;
    std::unique_ptr<ValuePicker> m_officePicker;
    std::unique_ptr<ValuePicker> m_townPicker;
};
