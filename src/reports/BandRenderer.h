#pragma once

#include "reports/CompiledReport.h"
#include "reports/ExpressionContext.h"
#include "reports/PreparedBand.h"

#include <QHash>
#include <QImage>
#include <QString>

// Lays out one printing of a band: evaluates its memos against the current row,
// breaks their text into lines, grows the band around memos that stretch and moves
// down what lies below them. The band comes out at the origin; the page flow places it.
class BandRenderer
{
public:
    explicit BandRenderer(const QString &templateFolder) : m_folder(templateFolder) {}

    // The band's height. Without `collect` only what decides the height is evaluated
    // (the counting pass of a report that prints its page total needs nothing more).
    double render(const CompiledReport::Band &band, double width, ExpressionContext &context, bool collect,
                  PreparedBand *out);

private:
    QImage linkedPicture(const QString &path);

    QString m_folder;
    QHash<QString, QImage> m_pictures;
};
