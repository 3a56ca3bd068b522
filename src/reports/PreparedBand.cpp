/*
 * Shifts a band and every item in it by the same offset.
 */
#include "reports/PreparedBand.h"

void PreparedBand::translate(double dx, double dy)
{
    rect.translate(dx, dy);
    for (PreparedItem &i : items)
        i.rect.translate(dx, dy);
}
