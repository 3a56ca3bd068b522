/*
 * Searches laid-out pages for a text in text items only, ignoring case, going page by page, band
 * by band and item by item, and wrapping from the last page to the first.
 */
#include "reports/ReportFinder.h"

#include <algorithm>

namespace {

bool holds(const PreparedItem &item, const QString &text)
{
    if (item.kind != PreparedItem::Kind::Text)
        return false;
    if (item.text.contains(text, Qt::CaseInsensitive))
        return true;
    // A word broken over two lines is still found on either.
    for (const QString &line : item.lines) {
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

ReportFinder::Hit ReportFinder::findNext(const std::vector<PreparedPage> &pages, const QString &text, const Hit &after)
{
    if (text.isEmpty() || pages.empty())
        return Hit();
    const int pageCount = int(pages.size());
    // A hit past the last page, as after the pages shrank, starts the search from the last page.
    const int startPage = after.found() ? std::min(after.page, pageCount - 1) : 0;
    // After a hit its page is met twice: first after the hit, at the end before it.
    const int lastStep = after.found() ? pageCount : pageCount - 1;
    for (int step = 0; step <= lastStep; ++step) {
        const int p = (startPage + step) % pageCount;
        const PreparedPage &page = pages[size_t(p)];
        for (int b = 0; b < int(page.bands.size()); ++b) {
            const PreparedBand &band = page.bands[size_t(b)];
            for (int i = 0; i < int(band.items.size()); ++i) {
                if (step == 0 && after.found() && (b < after.band || (b == after.band && i <= after.item)))
                    continue;
                // With three pages and a hit on page 1 the steps visit pages 1, 2, 0 and 1 again;
                // that last visit rechecks the hit item itself, so a lone match is found again,
                // and ends at the first item after it.
                if (step == pageCount && after.found() && (b > after.band || (b == after.band && i > after.item)))
                    return Hit();
                if (holds(band.items[size_t(i)], text))
                    return Hit{p, b, i, band.items[size_t(i)].rect};
            }
        }
    }
    return Hit();
}
