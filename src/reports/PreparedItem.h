#pragma once

#include "reports/ItemStyle.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// One thing drawn on a laid-out page, in page pixels at 96 dpi.
struct PreparedItem
{
    enum class Kind { Text, Line, Shape, Picture };

    Kind kind = Kind::Text;
    QRectF rect;
    std::shared_ptr<const ItemStyle> style;
    QString name;        // of the template object
    QString text;        // as shown
    QStringList lines;   // the text broken into the lines the page shows
    QVariant value;      // a memo that shows one value only: the value itself, for exports
    QImage image;
};
