#pragma once

#include "reports/PreparedPage.h"

#include <QRectF>
#include <QString>

#include <vector>

// Looks for a text in the items of laid-out pages, as the operator searches a preview.
class ReportFinder
{
public:
    struct Hit
    {
        int page = -1;
        int band = -1;
        int item = -1;
        QRectF rect; // of the item, in page pixels
        bool found() const { return page >= 0; }
    };

    // The next item after `after` (in page order, then top to bottom as laid out) that holds
    // `text`, whatever its case; past the last page it goes on from the first. A hit that
    // was not found starts the search at the first page.
    static Hit findNext(const std::vector<PreparedPage> &pages, const QString &text, const Hit &after);
    static Hit findNext(const std::vector<PreparedPage> &pages, const QString &text)
    {
        return findNext(pages, text, Hit());
    }
};
