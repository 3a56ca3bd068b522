#pragma once

#include "reports/PreparedItem.h"
#include "reports/TemplateBand.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

// One printed instance of a band on a laid-out page. Exports that think in bands
// (a table per band, a line per data row) read these.
struct PreparedBand
{
    TemplateBand::Kind kind = TemplateBand::Kind::MasterData;
    QString name;
    QRectF rect; // page pixels; items lie inside it
    QColor fill;
    std::vector<PreparedItem> items;

    void translate(double dx, double dy);
};
