#pragma once

#include <QLocale>
#include <QString>

// How the paying members of a school order split between permanent (TI) and fixed-term
// (TD) contracts: the two counting statements and the text of the filter bar's label.
namespace PayingStats {

// The statements whose rows are counted, for a GRADO such as "PRIMARIA".
QString tiSql(const QString &grado);
QString tdSql(const QString &grado);

// count * 100 / total in hundredths, a value exactly halfway rounded up; total > 0.
qint64 hundredths(qint64 count, qint64 total);
// "62,50" in an Italian locale: two decimals, no thousands separator.
QString percent(qint64 count, qint64 total, const QLocale &locale = QLocale());

// "Paganti: TI(25)=62,50% | TD(10)=25,00% " for 25 and 10 of 40. A list without rows has
// nothing to divide by: the label then says so in words.
QString label(qint64 ti, qint64 td, qint64 total, const QLocale &locale = QLocale());
QString noRowsLabel();

} // namespace PayingStats
