#pragma once

#include "reports/PreparedBand.h"

#include <QMarginsF>
#include <QSizeF>

#include <vector>

// A laid-out page: what the preview shows, the printer prints and the exports write.
struct PreparedPage
{
    int number = 0;       // 1-based
    QSizeF sizeMm;        // the sheet, as it lies (landscape already wide)
    bool landscape = false;
    QMarginsF marginsMm;  // of the template page: documents take their page setup from it
    std::vector<PreparedBand> bands;

    QSizeF sizePx() const { return sizeMm * (96.0 / 25.4); }
};
