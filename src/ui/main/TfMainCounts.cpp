// Window-wide row counts and column fitting, used after every change of what a grid shows,
// and the other routines the tabs reach the window through.
#include "ui/main/TfMain.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "ui/db/DBGrid.h"
#include "ui/main/DropDownComboBox.h"
#include "ui/schools/ClassesTab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void TfMain::countRows(Dataset &dataset, QLabel *label)
{
    QObject::disconnect(m_countsAfterFetch.take(label));
    if (dataset.fetching()) {
        // A count now would force the rest of the rows in before the first screen; the label
        // waits for the last row rather than show a number it would take back.
        label->clear();
        const auto showCount = guarded([this, &dataset, label] {
            m_countsAfterFetch.remove(label);
            // The operator may have moved along the first rows meanwhile: this count leaves
            // the cursor where it is.
            if (dataset.isActive())
                label->setText(QString::number(dataset.recordCount()));
        });
        m_countsAfterFetch.insert(label, QObject::connect(&dataset, &Dataset::fetchFinished, label, showCount,
                                                          Qt::SingleShotConnection));
        return;
    }
    struct Resume
    {
        Dataset &ds;
        ~Resume() { ds.enableControls(); }
    };
    dataset.disableControls();
    Resume resume{dataset};
    int count = 0;
    try {
        // The cursor visits only the rows that meet the row condition.
        dataset.first();
        while (!dataset.eof()) {
            ++count;
            dataset.next();
        }
    } catch (...) {
        label->setText(QString::number(count));
        try {
            if (dataset.isActive())
                dataset.first();
        } catch (...) {
        }
        throw;
    }
    label->setText(QString::number(count));
    dataset.first();
}

void TfMain::ContaIscritti()
{
    countRows(dm->ISC, LabelNumIscritti);
}

void TfMain::ContaScuole()
{
    countRows(dm->SCU, LabelNumIscritti);
}

void TfMain::ContaClassi()
{
    countRows(dm->CLA, Tab4->LabelNumClassi);
}

void TfMain::AutoSizeDBGrid(DBGrid *grid)
{
    Dataset *ds = grid ? grid->dataset() : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    WaitCursor wait;
    DBGrid::WidthChanges once(grid);
    for (int position = 0; position < grid->columnCount(); ++position) {
        if (!grid->isColumnVisibleAt(position))
            continue;
        // No field of this program asks for a minimum width, so the title decides, measured
        // in the font the title is drawn in so that it is never cut.
        grid->setColumnWidthAt(position, grid->titleWidthAt(position) + 10);
    }
    grid->viewport()->update();
}

void TfMain::setViewName(const QString &name)
{
    LabelSelezione->setText(name);
}

void TfMain::setMemberSearchEnabled(bool on)
{
    cbCercaIscritto->setEnabled(on);
    eCercaIscritto->setEnabled(on);
}
