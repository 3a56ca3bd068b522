// The import menu and its dispatch: the actions run here with the page's hooks, the
// page and the window's interfering commands locked until the action ends.
#include "ui/import/ImportTab.h"

#include "data/Tdm.h"
#include "import/ImportActions.h"
#include "app/Dialogs.h"
#include "ui/import/StagingGridView.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>

namespace {

QIcon entryIcon(const QStyle *style, int image)
{
    switch (image) {
    case 19:
        return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case 2:
        return style->standardIcon(QStyle::SP_BrowserReload);
    default:
        return QIcon();
    }
}

} // namespace

void ImportTab::bGestioneGridImportazione()
{
    if (m_busy)
        return;
    ImportActions::checkBeforeMenu(m_grid.table());
    // A fresh menu on every press; the one of the press before is no longer needed.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(window());
    m_menu->setObjectName(QStringLiteral("MenuImportazione"));
    QFont font = m_menu->font();
    font.setPointSize(12);
    m_menu->setFont(font);
    for (const ImportActions::Entry &entry : ImportActions::menuEntries()) {
        QAction *action = m_menu->addAction(entryIcon(style(), entry.image), entry.caption);
        action->setData(entry.code);
        const int code = entry.code;
        connectHandler(action, &QAction::triggered, this, [this, code] { OnClickGestioneGridImportazioneHandler(code); });
    }
    Dialogs::current().popupMenu(m_menu, bGestioneGrid->mapToGlobal(QPoint(0, bGestioneGrid->height())));
}

void ImportTab::OnClickGestioneGridImportazioneHandler(int code)
{
    if (m_busy)
        return;
    beginBusy(true);
    struct End
    {
        ImportTab *page;
        ~End() { page->endBusy(true); }
    } end{this};
    m_pace.invalidate();
    const ImportHooks hooks = importHooks();
    ImportActions::run(code, data(), m_grid, hooks);
}

ImportHooks ImportTab::importHooks()
{
    ImportHooks h;
    h.rowCount = [this](int rows) { LabelRowCount->setText(QString::number(rows)); };
    h.currentRow = [this](int row) { showCurrentRow(row); };
    h.title = [this](const QString &title) { LabelAggiornamento->setText(title); };
    h.clearLines = [this] { MemoAggiorna->clear(); };
    h.line = [this](const QString &line) {
        // The newest line stays in sight unless the operator has scrolled away to read.
        QScrollBar *bar = MemoAggiorna->verticalScrollBar();
        const bool following = bar->value() == bar->maximum();
        MemoAggiorna->appendPlainText(line);
        if (following)
            bar->setValue(bar->maximum());
    };
    h.finished = [this](int lines) { LabelMemoCount->setText(QString::number(lines)); };
    h.membersReopened = [this] { host().ContaIscritti(); };
    return h;
}

void ImportTab::showCurrentRow(qint64 row)
{
    LabelCurRow->setText(QString::number(row));
    turnEvents();
}
