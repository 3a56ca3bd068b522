#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class ReportTemplate;
class SplitButton;
class TabHost;
class Tdm;

// The report commands of the connection bar and of the "Esplora" menu: the menus of the
// templates in the report folder under "Stampa" and "Modifica report", and the file
// browser on the program folder or the report folder.
class ReportCommands : public QObject
{
    Q_OBJECT
public:
    ReportCommands(QWidget *window, TabHost &host);

    void attach(Tdm &data) { m_data = &data; }

    // Builds the menu of the templates afresh and pops it up under the button.
    void bStampaClick(SplitButton *button);
    void bEditReportClick(SplitButton *button);
    // An entry of those menus: the template of that name, previewed (or designed first).
    void OnClickStampaHandler(QAction *entry);
    void OnClickEditReportHandler(QAction *entry);
    // 0: the program folder, 1: the report folder.
    void EsploraCartelleClick(int tag);

    // The menu of the last click on either button.
    QMenu *menu() const { return m_menu; }

    static QString reportFolder();

    // Opens the designer on a template file and returns when it is closed. None yet: the
    // template then goes straight to its preview.
    std::function<void(const QString &path)> designer;

private:
    enum class Command { Print, Edit };

    void buildMenu(SplitButton *button, Command command);
    void runTemplate(QAction *entry, Command command);
    void preview(const QString &path);

    QWidget *m_window;
    TabHost &m_host;
    Tdm *m_data = nullptr;
    QPointer<QMenu> m_menu;
};
