/*
 * Turns spreadsheet cell values into text for the staging grid, and decides from a number format
 * whether a numeric cell holds a date, a time, both, or a plain number. serial takes the Kind
 * chosen by kindOfBuiltinFormat or kindOfFormatCode and turns a day count into text. Plain numbers
 * and values out of range fall back to number. date formats cells whose date arrives already split
 * into parts.
 */
#include "import/CellText.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

QString CellText::number(double value)
{
    // Whole values below 1e15 in magnitude go through qint64, so 42.0 shows as "42". Fractions,
    // larger values, NaN and infinity take the locale's shortest form without group separators;
    // for example 1234.5 shows as "1234,5" in an Italian locale.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QString CellText::boolean(bool value)
{
    return value ? QStringLiteral("VERO") : QStringLiteral("FALSO");
}

QString CellText::date(int year, int month, int day, int hour, int minute, double second)
{
    const QDate d(year, month, day);
    const int s = int(std::lround(second));
    // An invalid date such as 2023-02-30 still prints its parts zero-padded instead of coming out
    // empty.
    QString text = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd"))
                               : QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0'))
                                     .arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
    // A time that rounds to exactly midnight adds nothing, so a date-only cell gives just
    // yyyy-MM-dd.
    if (hour != 0 || minute != 0 || s != 0)
        text += QStringLiteral(" %1:%2:%3").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'))
                    .arg(s, 2, 10, QLatin1Char('0'));
    return text;
}

QString CellText::serial(double value, Kind kind, const QDate &origin)
{
    // Negative, non-finite and larger than 2958466 values are shown as plain numbers, whatever the
    // kind.
    if (kind == Kind::Number || !std::isfinite(value) || value < 0 || value > 2958466)
        return number(value);
    // Whole seconds, so that 0.99999 of a day ends on the next midnight and not at 23:59:60.
    const qint64 seconds = std::llround(value * 86400.0);
    // Example: 1.75 gives 151200 seconds, so days is 1 and inDay is 64800, which is 18:00:00.
    qint64 days = seconds / 86400;
    const int inDay = int(seconds % 86400);
    QDate base = origin;
    // The 1900 system counts a 29 February 1900 that never was: earlier days sit one later.
    if (origin == QDate(1899, 12, 30) && days < 61)
        base = origin.addDays(1);
    const QDateTime at(base.addDays(days), QTime(0, 0).addSecs(inDay));
    if (kind == Kind::Time)
        return at.time().toString(QStringLiteral("hh:mm:ss"));
    const QDate d = at.date();
    // A DateTime value with no time of day shows only its date.
    if (kind == Kind::Date || inDay == 0)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

CellText::Kind CellText::kindOfBuiltinFormat(int id)
{
    // Only the identifiers in these ranges count as dates or times; any other identifier is a
    // number.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Kind::Date;
    if (id == 22)
        return Kind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Kind::Time;
    return Kind::Number;
}

CellText::Kind CellText::kindOfFormatCode(QStringView code)
{
    bool datePart = false;
    bool timePart = false;
    bool month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Lowercased, so "YYYY" and "yyyy" are read alike.
        const QChar c = code[i].toLower();
        if (c == QLatin1Char('"')) { // literal text
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                break;
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it is (or is padding)
        } else if (c == QLatin1Char('[')) {
            // Colours, conditions and locales; [h], [m] and [s] are elapsed time.
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                break;
            const QStringView inside = code.mid(i + 1, close - i - 1);
            // A bracket starting with h or s, or with m and at most two characters such as "[mm]",
            // marks elapsed time. Colours like "[Red]" change nothing.
            if (!inside.isEmpty() && (inside[0].toLower() == QLatin1Char('h') || inside[0].toLower() == QLatin1Char('s')
                                      || (inside[0].toLower() == QLatin1Char('m') && inside.size() <= 2)))
                timePart = true;
            i = close;
        } else if (c == QLatin1Char('y') || c == QLatin1Char('d')) {
            datePart = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            timePart = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        }
    }
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return Kind::Number;
    // An m with no h or s counts as a month: "mm/yyyy" is a date, while in "mm:ss" the s makes it
    // a time.
    if (month && !timePart)
        datePart = true; // "mmm yyyy", "mmmm": a month, not minutes
    if (datePart && timePart)
        return Kind::DateTime;
    if (datePart)
        return Kind::Date;
    if (timePart)
        return Kind::Time;
    return Kind::Number;
}
