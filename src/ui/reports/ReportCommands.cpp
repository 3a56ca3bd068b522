#include "ui/reports/ReportCommands.h"

#include "app/AppConfig.h"
#include "app/Dialogs.h"
#include "data/PickerValues.h"
#include "data/Tdm.h"
#include "reports/ReportDataSources.h"
#include "reports/TemplateLoader.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"
#include "ui/reports/ReportPreview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>

ReportCommands::ReportCommands(QWidget *window, TabHost &host) : QObject(window), m_window(window), m_host(host)
{
}

QString ReportCommands::reportFolder()
{
    return AppConfig::programFolder() + QStringLiteral("Orvia_Report");
}

void ReportCommands::bStampaClick(SplitButton *button)
{
    buildMenu(button, Command::Print);
}

void ReportCommands::bEditReportClick(SplitButton *button)
{
    buildMenu(button, Command::Edit);
}

void ReportCommands::buildMenu(SplitButton *button, Command command)
{
    // A fresh menu on every press, so that a template dropped into the folder meanwhile is
    // there; the one of the press before is no longer needed.
    if (m_menu)
        m_menu->deleteLater();
    auto *menu = new QMenu(m_window);
    menu->setObjectName(command == Command::Print ? QStringLiteral("MenuStampa") : QStringLiteral("MenuEditReport"));
    QFont font = menu->font();
    font.setPointSize(12);
    menu->setFont(font);
    const QIcon icon = m_window->style()->standardIcon(command == Command::Print ? QStyle::SP_FileIcon
                                                                                 : QStyle::SP_FileDialogContentsView);
    const QDir folder(reportFolder());
    if (folder.exists()) {
        // Every file of the folder, whatever its name, in the order the file system gives.
        const QStringList files = folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
        for (const QString &file : files) {
            QAction *entry = menu->addAction(icon, PickerValues::menuCaption(file));
            entry->setIconVisibleInMenu(true);
            connectHandler(entry, &QAction::triggered, this, [this, entry, command] {
                if (command == Command::Print)
                    OnClickStampaHandler(entry);
                else
                    OnClickEditReportHandler(entry);
            });
        }
    }
    m_menu = menu;
    m_host.setContextMenu(menu);
    Dialogs::current().popupMenu(menu, button->menuPoint());
}

void ReportCommands::OnClickStampaHandler(QAction *entry)
{
    runTemplate(entry, Command::Print);
}

void ReportCommands::OnClickEditReportHandler(QAction *entry)
{
    runTemplate(entry, Command::Edit);
}

void ReportCommands::runTemplate(QAction *entry, Command command)
{
    if (!m_data)
        return;
    Dataset &members = m_data->ISC;
    const int row = members.currentRow();
    members.disableControls();
    // Whatever happens in between, the member grid comes back where the operator had it.
    struct Restore
    {
        Dataset &members;
        int row;
        ~Restore()
        {
            members.enableControls();
            if (members.isActive() && row >= 0 && row < members.recordCount() && members.currentRow() != row)
                members.setCurrentRow(row);
        }
    } restore{members, row};

    const QString path = reportFolder() + QLatin1Char('/') + PickerValues::TogliAmpersand(entry->text());
    // Deleted since the menu was built: nothing to do.
    if (!QFileInfo(path).isFile())
        return;
    if (command == Command::Edit && designer)
        designer(path);
    preview(path);
}

void ReportCommands::preview(const QString &path)
{
    const ReportTemplate tpl = TemplateLoader::loadFile(path);
    ReportPreview window(tpl, ReportDataSources::forDataModule(*m_data), m_window);
    window.designer = designer;
    window.start();
    Dialogs::current().runModal(&window);
}

void ReportCommands::EsploraCartelleClick(int tag)
{
    const QString caption = tag == 0 ? QStringLiteral("Contenuto della cartella principale")
                                     : QStringLiteral("Contenuto della cartella Orvia_Report");
    QString folder = tag == 0 ? AppConfig::programFolder() : reportFolder();
    if (!QFileInfo(folder).isDir()) {
        Dialogs::fail(QStringLiteral("Orvia Nova: esplora cartella"),
                      QStringLiteral("La cartella \"%1\" non è stata trovata.").arg(QDir::toNativeSeparators(QDir::cleanPath(folder))));
        return;
    }
    // The chooser serves to look into the folder and use the system's own file commands there:
    // what the operator picks is not used.
    Dialogs::current().openFileName(caption, folder, QString());
}
