// Window-wide row counts and column fitting, used after every change of what a grid shows.
#include "ui/main/TfMain.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "ui/main/DBGrid.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// Fixed widths of the member grid by position, applied after the fitting to titles.
struct FixedWidth
{
    int position;
    int width;
};
const FixedWidth kMemberWidths[] = {
    {0, 130}, {1, 130}, {2, 100}, {3, 40}, {4, 80}, {12, 70},
    {14, 108}, {16, 50}, {17, 40}, {23, 40}, {31, 60}, {32, 40},
};

} // namespace

void TfMain::countRows(Dataset &dataset, QLabel *label)
{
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
    countRows(dm->CLA, LabelNumClassi);
}

void TfMain::AutoSizeDBGrid(DBGrid *grid)
{
    Dataset *ds = grid ? grid->dataset() : nullptr;
    if (!ds || !ds->isActive() || ds->recordCount() < 1)
        return;
    WaitCursor wait;
    const QFontMetrics metrics(grid->font());
    for (int position = 0; position < grid->columnCount(); ++position) {
        if (!grid->isColumnVisibleAt(position))
            continue;
        // No field of this program asks for a minimum width, so the title decides.
        grid->setColumnWidthAt(position, metrics.horizontalAdvance(grid->titleAt(position)) + 10);
    }
    grid->viewport()->update();
}

void TfMain::bAutoSizeDBGridISCClick()
{
    AutoSizeDBGrid(DBGridISC);
    for (const FixedWidth &w : kMemberWidths)
        DBGridISC->setColumnWidthAt(w.position, w.width);
}

void TfMain::bAutoSizeDBGridClick(QObject *sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag == 2)
        AutoSizeDBGrid(DBGridSCU);
    else if (tag == 3)
        AutoSizeDBGrid(DBGridCLA);
}
