// The member grid and the bar above it: column fitting and presets, the cell colours,
// sorting by title, the row number and the double click to the record form.
#include "ui/members/MembersTab.h"

#include "data/Tdm.h"
#include "ui/main/Look.h"
#include "ui/main/TabHost.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <exception>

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

// The grid does not paint the columns while they are being rearranged.
class Paused
{
public:
    explicit Paused(QWidget *w) : m_w(w) { m_w->setUpdatesEnabled(false); }
    ~Paused() { m_w->setUpdatesEnabled(true); }
    Paused(const Paused &) = delete;
    Paused &operator=(const Paused &) = delete;

private:
    QWidget *m_w;
};

} // namespace

void MembersTab::bAutoSizeDBGridISCClick()
{
    DBGrid::WidthChanges once(DBGridISC);
    host().AutoSizeDBGrid(DBGridISC);
    for (const FixedWidth &w : kMemberWidths)
        DBGridISC->setColumnWidthAt(w.position, w.width);
}

void MembersTab::cbFiltroColonneClick()
{
    Paused paused(DBGridISC);
    DBGrid::WidthChanges once(DBGridISC);
    std::exception_ptr failure;
    try {
        const int chosen = cbFiltroColonne->currentIndex();
        if (chosen >= 0 && chosen < columnPresets().size()) {
            const ColumnPreset &preset = columnPresets().at(chosen);
            if (preset.positions.isEmpty()) {
                for (int pos = 0; pos < DBGridISC->columnCount(); ++pos)
                    DBGridISC->setColumnVisibleAt(pos, true);
            } else {
                DBGridISC->hideAllColumns();
                // By position: whatever the operator dragged there is what shows.
                for (int pos : preset.positions)
                    DBGridISC->setColumnVisibleAt(pos, true);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Also when choosing the columns failed, the widths are fitted again.
    if (!failure) {
        bAutoSizeDBGridISCClick();
        return;
    }
    try {
        bAutoSizeDBGridISCClick();
    } catch (...) {
    }
    std::rethrow_exception(failure);
}

QVariant MembersTab::cellStyle(int row, const QString &field, int role) const
{
    if (role != Qt::ForegroundRole)
        return QVariant();
    const bool sex = field == QLatin1String("SESSO");
    if (!sex && field != QLatin1String("PAGANTE"))
        return QVariant();
    const Dataset &isc = data().ISC;
    const QString value = isc.valueAt(row, isc.fieldIndex(field)).toString();
    if (sex)
        return value == QLatin1String("M") ? Look::kDesktop : Look::kFuchsia;
    return value == QLatin1String("SI") ? Look::kGreen : Look::kRed;
}

void MembersTab::DBGridISCDblClick()
{
    host().showPage(1);
}

void MembersTab::DBGridISCKeyUp()
{
    LabelRowNum->setText(QStringLiteral("Riga ") + QString::number(data().ISC.recNo()));
}

void MembersTab::DBGridISCMouseUp()
{
    LabelRowNum->setText(QStringLiteral("Riga ") + QString::number(data().ISC.recNo()));
}

void MembersTab::DBGridISCTitleClick(int position)
{
    Dataset &isc = data().ISC;
    if (!isc.isActive() || isc.isEmpty())
        return;
    DBGridISC->clearTitleBold();
    const QString field = DBGridISC->fieldAt(position);
    // The first click sorts descending, the next one ascending, and so on.
    const bool descending = !(isc.sortField() == field && isc.sortDescending());
    isc.setSort(field, descending);
    DBGridISC->setTitleBoldAt(position, true);
}
