#pragma once

#include "reports/TemplateBand.h"
#include "reports/TemplateFont.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class TemplateNode;

// One page of a template: paper, margins, page columns, and its bands in Top order.
class TemplatePage
{
public:
    static constexpr double kPxPerMm = 96.0 / 25.4;

    QString name;
    double paperWidth = 210;  // mm, already swapped for landscape
    double paperHeight = 297;
    int paperSize = 9;
    bool landscape = false;
    double leftMargin = 10;
    double rightMargin = 10;
    double topMargin = 10;
    double bottomMargin = 10;
    int columns = 1;
    double columnWidth = 0;          // mm
    QVector<double> columnPositions; // mm from the left margin
    bool titleBeforeHeader = true;
    bool visible = true;
    TemplateFont font;

    std::vector<TemplateBand> bands; // sorted by Top

    static TemplatePage read(const TemplateNode &node, QStringList &warnings);

    QSizeF paperSizePx() const { return QSizeF(paperWidth * kPxPerMm, paperHeight * kPxPerMm); }
    // Offset of page column `c` from the left margin, in pixels.
    double columnOffsetPx(int c) const;
    double columnWidthPx() const;
    const TemplateBand *band(const QString &name) const;
};
