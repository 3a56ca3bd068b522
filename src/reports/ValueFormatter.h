#pragma once

#include "reports/TemplateObject.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// How values become text in a report, as an Italian office's machine writes them:
// ',' for decimals, '.' for thousands, dd/mm/yyyy dates. The format strings are the
// ones templates carry: FormatFloat masks ("#,##0.00"), FormatDateTime masks
// ("dd/mm/yyyy hh:nn") and printf-like display formats ("%2.2f", "%2.2n", "%m").
class ValueFormatter
{
public:
    struct Separators
    {
        Separators() : decimal(QLatin1Char(',')), thousand(QLatin1Char('.')) {}
        QChar decimal;
        QChar thousand;
    };

    static bool isNumber(const QVariant &v);
    static bool isDateLike(const QVariant &v);
    static bool isInteger(const QVariant &v);
    // Numbers from numbers, numeric texts (either separator), booleans; 0 otherwise.
    static double toDouble(const QVariant &v, bool *ok = nullptr);
    static QDateTime toDateTime(const QVariant &v, bool *ok = nullptr);

    static QString toText(const QVariant &v);
    static QString floatToText(double v);
    static QString formatFloat(const QString &mask, double v, const Separators &sep = Separators());
    static QString formatDateTime(const QString &mask, const QDateTime &dt);
    // One value through a printf-like format: literal text around a single % spec.
    static QString formatPrintf(const QString &format, const QVariant &v, const Separators &sep = Separators());
    static QString display(const QVariant &v, const TemplateObject::DisplayFormat &format);

private:
    static QString groupThousands(const QString &digits, QChar separator);
};
