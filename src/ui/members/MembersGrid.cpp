// The member grid and the bar above it: column fitting, and in time the column presets,
// sorting, the row number, the selected-rows view and the hiding and showing of members.
#include "ui/members/MembersTab.h"

#include "ui/main/TabHost.h"

#include <QPushButton>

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

void MembersTab::bAutoSizeDBGridISCClick()
{
    host().AutoSizeDBGrid(DBGridISC);
    for (const FixedWidth &w : kMemberWidths)
        DBGridISC->setColumnWidthAt(w.position, w.width);
}
