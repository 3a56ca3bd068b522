#include "reports/ValueFormatter.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

const QLocale &italian()
{
    // The function-local static builds the Italian locale once, on first use, and it supplies day
    // and month names.
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

// Fixed notation with `decimals` digits, '.' as the point, no grouping; sign kept apart.
QString fixed(double v, int decimals)
{
    // Decimals are clamped to 0..18 and the absolute value is formatted, so callers add the minus
    // sign themselves after checking that non-zero digits remain.
    decimals = qBound(0, decimals, 18);
    return QString::number(std::fabs(v), 'f', decimals);
}

QString applySeparators(QString plain, bool group, const ValueFormatter::Separators &sep,
                        QString (*groupFn)(const QString &, QChar))
{
    // Splits at the first '.', groups only the integer digits and joins the parts with
    // sep.decimal. Example: "1234567.50" with grouping on, '.' as thousand separator and ',' as
    // decimal gives "1.234.567,50".
    QString intPart = plain;
    QString decPart;
    const int dot = plain.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = plain.left(dot);
        decPart = plain.mid(dot + 1);
    }
    if (group)
        intPart = groupFn(intPart, sep.thousand);
    return decPart.isEmpty() ? intPart : intPart + sep.decimal + decPart;
}

} // namespace

// Only the built-in integer and floating-point types count; bool and strings do not.
bool ValueFormatter::isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool ValueFormatter::isInteger(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool ValueFormatter::isDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

double ValueFormatter::toDouble(const QVariant &v, bool *ok)
{
    // Strings are trimmed and their comma becomes a point, so "12,5" reads as 12.5, while
    // "1.234,5" fails to parse. An unparsable, infinite or NaN string returns 0 with ok false, as
    // does any type not handled here.
    bool good = true;
    double d = 0;
    if (isNumber(v)) {
        d = v.toDouble();
    } else if (v.typeId() == QMetaType::Bool) {
        d = v.toBool() ? 1 : 0;
    } else if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        d = s.toDouble(&good);
        if (!good || !std::isfinite(d))
            d = 0, good = false;
    } else {
        good = false;
    }
    if (ok)
        *ok = good;
    return d;
}

// A date alone gets midnight, and a time alone is placed on 30 December 1899. A string is tried as
// dd/MM/yyyy first, then as ISO 8601. Anything else yields an invalid QDateTime and ok false.
QDateTime ValueFormatter::toDateTime(const QVariant &v, bool *ok)
{
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.typeId() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else if (v.typeId() == QMetaType::QTime)
        dt = QDateTime(QDate(1899, 12, 30), v.toTime());
    else if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        const QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
        else
            dt = QDateTime::fromString(s, Qt::ISODate);
    }
    if (ok)
        *ok = dt.isValid();
    return dt;
}

QString ValueFormatter::floatToText(double v)
{
    // Infinite and NaN values print as empty text. Whole values below 1e15 print through qint64
    // with no decimals, so 42.0 gives "42". Others use up to 15 significant digits with a comma
    // for the point, so 0.1 gives "0,1".
    if (!std::isfinite(v))
        return QString();
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString ValueFormatter::toText(const QVariant &v)
{
    // A QDateTime at exactly midnight prints as a date only. Integer types go through toLongLong
    // and floating types through floatToText; any other type uses QVariant::toString.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        break;
    }
    if (isInteger(v))
        return QString::number(v.toLongLong());
    if (isNumber(v))
        return floatToText(v.toDouble());
    return v.toString();
}

// A separator follows each digit that still has a positive multiple of three digits to its right,
// so "1234567" gives 1, sep, 234, sep, 567. Callers pass digits only, since fixed drops the sign.
QString ValueFormatter::groupThousands(const QString &digits, QChar separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits.at(i);
        const int left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

QString ValueFormatter::formatFloat(const QString &maskIn, double v, const Separators &sep)
{
    if (!std::isfinite(v))
        return QString();
    // Sections: positive;negative;zero.
    QStringList sections;
    {
        // Semicolons split the mask into positive, negative and zero sections, except inside
        // single or double quotes. The quotes stay in the section text for the literal pass below.
        QString cur;
        QChar quote;
        for (QChar c : maskIn) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                cur += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                cur += c;
            } else if (c == QLatin1Char(';')) {
                sections << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        sections << cur;
    }
    QString mask = sections.at(0);
    bool signInMask = false;
    // A non-empty negative section carries its own sign, so no minus is added: with a comma as
    // decimal separator, mask "0.00;(0.00)" turns -3.5 into "(3,50)". The zero section applies
    // only to exactly zero. An empty positive section prints through floatToText.
    if (v < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        mask = sections.at(1);
        signInMask = true;
    } else if (v == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        mask = sections.at(2);
    }
    if (mask.isEmpty())
        return floatToText(v);

    QString prefix, suffix;
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool group = false, seenPoint = false, seenDigit = false, exponent = false;
    QString pendingLiteral;
    // One pass classifies the mask. '0' counts required digits, '#' after the point counts
    // optional decimals, the first '.' marks the point and a ',' before it turns on grouping. E+
    // or E- followed by zeros selects scientific form, and quoted text is literal. Literals before
    // the first digit or point form the prefix; later ones become the suffix.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote makes the rest of the mask literal.
            const int end = mask.indexOf(c, i + 1);
            const QString lit = mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            (seenDigit ? pendingLiteral : prefix) += lit;
            i = end < 0 ? int(mask.size()) : end;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            suffix += pendingLiteral;
            pendingLiteral.clear();
            if (seenPoint)
                (c == QLatin1Char('0') ? decZeros : decHashes)++;
            else if (c == QLatin1Char('0'))
                ++intZeros;
            continue;
        }
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            seenDigit = true;
            continue;
        }
        if (c == QLatin1Char(',') && !seenPoint) {
            group = true;
            continue;
        }
        // The zeros after E+ are skipped, so their count does not set the exponent width; the
        // mantissa takes decMax decimals.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < mask.size()
            && (mask.at(i + 1) == QLatin1Char('+') || mask.at(i + 1) == QLatin1Char('-'))) {
            exponent = true;
            i += 1;
            while (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('0'))
                ++i;
            continue;
        }
        (seenDigit ? pendingLiteral : prefix) += c;
    }
    // Literals between the digits end up after the number: masks put them there in practice.
    suffix += pendingLiteral;

    const int decMax = decZeros + decHashes;
    QString body;
    if (exponent) {
        body = QString::number(std::fabs(v), 'E', qMax(0, decMax));
        // Only the decimal point is replaced here; grouping does not apply in scientific form.
        body.replace(QLatin1Char('.'), sep.decimal);
    } else {
        // Worked example: mask "#,##0.0#" with 1234.5 gives decMax 2 and fixed "1234.50". The zero
        // beyond the one required decimal is trimmed to "1234.5", which is then grouped to 1,
        // thousand sep, 234, decimal sep, 5.
        QString plain = fixed(v, decMax);
        // Optional decimals go away when they are zeros.
        if (decMax > decZeros && plain.contains(QLatin1Char('.'))) {
            int keep = int(plain.size());
            const int point = plain.indexOf(QLatin1Char('.'));
            while (keep > point + 1 + decZeros && plain.at(keep - 1) == QLatin1Char('0'))
                --keep;
            plain.truncate(keep);
            if (plain.endsWith(QLatin1Char('.')))
                plain.chop(1);
        }
        QString intPart = plain.section(QLatin1Char('.'), 0, 0);
        // With no required integer zero, a lone 0 before the point is dropped, so mask "#.00"
        // prints 0.5 as the decimal separator followed by "50".
        if (intPart == QLatin1String("0") && intZeros == 0 && plain.contains(QLatin1Char('.')))
            intPart.clear();
        // Required integer zeros pad on the left: mask "000" prints 7 as "007".
        while (intPart.size() < intZeros)
            intPart.prepend(QLatin1Char('0'));
        if (intPart.isEmpty() && !plain.contains(QLatin1Char('.')) && intZeros == 0)
            intPart = QString(); // "#" of zero prints nothing
        plain = plain.contains(QLatin1Char('.')) ? intPart + QLatin1Char('.') + plain.section(QLatin1Char('.'), 1)
                                                 : intPart;
        body = applySeparators(plain, group, sep, &ValueFormatter::groupThousands);
    }
    // The minus is added only when the body has a non-zero digit, so -0.001 with mask "0.00"
    // prints as zero without a sign. It goes after the prefix and before the digits.
    const bool negative = v < 0 && !signInMask && body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return prefix + (negative ? QStringLiteral("-") : QString()) + body + suffix;
}

// The mask is read in runs of one letter, ignoring case. d/dd is the day and ddd/dddd the short or
// long day name; ddddd is a dd/MM/yyyy date, and longer runs give the long locale date. m is
// minutes right after an hour, otherwise the month. y is the year, and h, n, s and z are time
// parts. A single c gives the default text and t a short or long time. Quoted text is copied, and
// am/pm or a/p print the half of the day.
QString ValueFormatter::formatDateTime(const QString &mask, const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    if (mask.isEmpty())
        return toText(dt);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QLocale &loc = italian();
    QString out;
    bool lastWasHour = false;
    const int n = int(mask.size());
    auto run = [&](int i, QChar c) {
        int k = i;
        while (k < n && mask.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    for (int i = 0; i < n;) {
        const QChar ch = mask.at(i);
        const QChar c = ch.toLower();
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int end = mask.indexOf(ch, i + 1);
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const int len = run(i, c);
        if (c == QLatin1Char('d')) {
            if (len == 1)
                out += QString::number(d.day());
            else if (len == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (len == 3)
                out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (len == 4)
                out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (len == 5)
                out += d.toString(QStringLiteral("dd/MM/yyyy"));
            else
                out += loc.toString(d, QLocale::LongFormat);
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            // ':' and space keep lastWasHour, so "hh:mm" at 14:05 gives "14:05", while "dd/mm" on
            // 3 July gives "03/07".
            if (lastWasHour && len <= 2) {
                out += len == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (len == 1) {
                out += QString::number(d.month());
            } else if (len == 2) {
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            } else if (len == 3) {
                out += loc.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += loc.monthName(d.month(), QLocale::LongFormat);
            }
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            // One or two y print the year modulo 100, padded, so 2005 gives "05"; three or more
            // print the full year.
            out += len <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0')) : QString::number(d.year());
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            out += len == 1 ? QString::number(t.hour()) : QStringLiteral("%1").arg(t.hour(), 2, 10, QLatin1Char('0'));
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            out += len == 1 ? QString::number(t.minute()) : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('s')) {
            out += len == 1 ? QString::number(t.second()) : QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('z')) {
            out += len < 3 ? QString::number(t.msec()) : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        } else if (c == QLatin1Char('c') && len == 1) {
            out += toText(dt);
        } else if (c == QLatin1Char('t')) {
            out += t.toString(len == 1 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
        } else {
            // Separators and any other character stand for themselves; a hour stays a hour across ':'.
            if (ch != QLatin1Char(':') && ch != QLatin1Char(' '))
                lastWasHour = false;
            // Any other run is copied as long as it is; this includes runs of c longer than one,
            // which are copied literally.
            out += QString(len, ch);
        }
        i += len;
    }
    return out;
}

// Only the first conversion is expanded. Text before the '%' and after the type letter is kept,
// and "%%" emits one '%' before the rest is processed recursively. The spec is an optional '-', a
// width capped at 200 and a precision after '.' or ',' capped at 18. A format that ends before the
// type letter is returned unchanged.
QString ValueFormatter::formatPrintf(const QString &format, const QVariant &v, const Separators &sepIn)
{
    const int pct = format.indexOf(QLatin1Char('%'));
    if (pct < 0)
        return format;
    int i = pct + 1;
    const int n = int(format.size());
    if (i < n && format.at(i) == QLatin1Char('%'))
        return format.left(pct) + QLatin1Char('%') + formatPrintf(format.mid(i + 1), v, sepIn);
    bool leftAlign = false;
    if (i < n && format.at(i) == QLatin1Char('-')) {
        leftAlign = true;
        ++i;
    }
    int width = 0;
    while (i < n && format.at(i).isDigit())
        width = qMin(width * 10 + format.at(i++).digitValue(), 200);
    int precision = -1;
    Separators sep = sepIn;
    if (i < n && (format.at(i) == QLatin1Char('.') || format.at(i) == QLatin1Char(','))) {
        ++i;
        precision = 0;
        while (i < n && format.at(i).isDigit())
            precision = qMin(precision * 10 + format.at(i++).digitValue(), 18);
    }
    if (i >= n)
        return format;
    const QChar type = format.at(i).toLower();
    const QString before = format.left(pct);
    const QString after = format.mid(i + 1);
    bool ok = false;
    const double d = toDouble(v, &ok);
    QString body;
    switch (type.unicode()) {
    case 'd':
    case 'u': {
        // d and u truncate toward zero and pad with zeros up to the precision, so "%.4d" with 42
        // gives "0042". The minus appears only for values at or below -1, so -0.7 prints "0".
        QString digits = QString::number(qint64(std::fabs(std::trunc(d))));
        while (precision > 0 && digits.size() < precision)
            digits.prepend(QLatin1Char('0'));
        body = (d <= -1 ? QStringLiteral("-") : QString()) + digits;
        break;
    }
    case 'f':
    case 'n':
    case 'm': {
        // f, n and m default to two decimals. n and m also group thousands, and m appends a space
        // and the euro sign.
        const int prec = precision < 0 ? 2 : precision;
        body = applySeparators(fixed(d, prec), type != QLatin1Char('f'), sep, &ValueFormatter::groupThousands);
        const bool negative = d < 0 && body.contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (negative)
            body.prepend(QLatin1Char('-'));
        if (type == QLatin1Char('m'))
            body += QStringLiteral(" €");
        break;
    }
    case 'e': {
        // For e the precision counts significant digits, so one is taken off for the mantissa
        // decimals; with no precision, 15 decimals are used.
        body = QString::number(d, 'E', precision < 0 ? 15 : qMax(0, precision - 1));
        body.replace(QLatin1Char('.'), sep.decimal);
        break;
    }
    case 'g': {
        body = QString::number(d, 'g', precision <= 0 ? 15 : precision);
        body.replace(QLatin1Char('.'), sep.decimal);
        break;
    }
    case 'x':
        // x truncates to an integer and prints uppercase hexadecimal, so 255.9 gives "FF".
        body = QString::number(qint64(d), 16).toUpper();
        break;
    case 's':
    default:
        body = toText(v);
        if (precision >= 0)
            body.truncate(precision);
        break;
    }
    // When the value is not numeric, every type except s prints the value's plain text, so "abc"
    // with "%5.2f" gives "  abc".
    if (!ok && type != QLatin1Char('s'))
        body = toText(v);
    // Width pads with spaces on the chosen side and never cuts a longer body.
    if (body.size() < width)
        body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    return before + body + after;
}

// Only the first character of each separator string is used; an empty string leaves the Separators
// default.
QString ValueFormatter::display(const QVariant &v, const TemplateObject::DisplayFormat &f)
{
    if (v.isNull() || !v.isValid())
        return QString();
    Separators sep;
    if (!f.decimalSeparator.isEmpty())
        sep.decimal = f.decimalSeparator.at(0);
    if (!f.thousandSeparator.isEmpty())
        sep.thousand = f.thousandSeparator.at(0);
    switch (f.kind) {
    case TemplateObject::FormatKind::Numeric: {
        bool ok = false;
        const double d = toDouble(v, &ok);
        if (!ok || f.format.isEmpty())
            return toText(v);
        if (f.format.contains(QLatin1Char('%')))
            return formatPrintf(f.format, d, sep);
        return formatFloat(f.format, d, sep);
    }
    case TemplateObject::FormatKind::DateTime: {
        bool ok = false;
        const QDateTime dt = toDateTime(v, &ok);
        if (!ok || f.format.isEmpty())
            return toText(v);
        return formatDateTime(f.format, dt);
    }
    case TemplateObject::FormatKind::Boolean: {
        const QStringList parts = f.format.split(QLatin1Char(','));
        if (parts.size() != 2)
            return toText(v);
        bool truth = false;
        if (v.typeId() == QMetaType::Bool)
            truth = v.toBool();
        else
            truth = toDouble(v) != 0;
        return truth ? parts.at(1) : parts.at(0);
    }
    case TemplateObject::FormatKind::Text:
        break;
    }
    return toText(v);
}
