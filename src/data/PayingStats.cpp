/*
 * Builds the TI and TD counting statements for a GRADO and turns the two counts into the filter
 * bar's percentage text. The percentages are computed in integer hundredths.
 */
#include "data/PayingStats.h"

namespace PayingStats {

namespace {

QString counting(const QString &grado, const char *ruolo)
{
    // For "PRIMARIA" and "TI", this selects non-hidden rows with GRADO='PRIMARIA', PAGANTE='SI'
    // and RUOLO='TI'.
    return QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND GRADO='") + grado
         + QStringLiteral("' AND PAGANTE='SI' AND RUOLO='") + QLatin1String(ruolo) + QStringLiteral("' ORDER BY COGN, NOME");
}

} // namespace

QString tiSql(const QString &grado)
{
    return counting(grado, "TI");
}

QString tdSql(const QString &grado)
{
    return counting(grado, "TD");
}

qint64 hundredths(qint64 count, qint64 total)
{
    // In integers, so that 3.125 % is exactly halfway and goes up to 3.13 like on paper.
    const qint64 scaled = count * 10000;
    const qint64 whole = scaled / total;
    const qint64 rest = scaled % total;
    // For 25 of 40: scaled is 250000, whole 6250 and rest 0, so the result is 6250 hundredths,
    // shown as "62,50".
    return 2 * rest >= total ? whole + 1 : whole;
}

QString percent(qint64 count, qint64 total, const QLocale &locale)
{
    const qint64 h = hundredths(count, total);
    // The remainder is padded to two digits, so 305 hundredths becomes "3", the decimal point and
    // "05".
    const QString fraction = QStringLiteral("%1").arg(h % 100, 2, 10, QLatin1Char('0'));
    return QString::number(h / 100) + locale.decimalPoint() + fraction;
}

QString label(qint64 ti, qint64 td, qint64 total, const QLocale &locale)
{
    // Checked before percent() is called, because its division needs a positive total.
    if (total <= 0)
        return noRowsLabel();
    return QStringLiteral("Paganti: TI(") + QString::number(ti) + QStringLiteral(")=") + percent(ti, total, locale)
         + QStringLiteral("% | TD(") + QString::number(td) + QStringLiteral(")=") + percent(td, total, locale)
         + QStringLiteral("% ");
}

QString noRowsLabel()
{
    return QStringLiteral("Paganti: nessuno in elenco");
}

} // namespace PayingStats
