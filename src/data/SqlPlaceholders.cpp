/*
 * Rewrites a statement's named parameters into question marks in one pass from left to right.
 * Quoted text and line or block comments are copied unchanged, so a colon inside them is never
 * taken for a parameter. Each ":name" whose name is in `names` becomes "?" and its name is
 * appended to `order`, so a name used twice is bound twice. Any other ":name" is copied as
 * written.
 */
#include "data/SqlPlaceholders.h"

namespace {

bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool insideName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString SqlPlaceholders::toPositional(const QString &sql, const QStringList &names, QStringList *order)
{
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays inside: the scan simply goes on past it.
            int end = i + 1;
            while (end < n && sql.at(end) != c)
                ++end;
            // An unclosed quote runs to the end of the text: min keeps the copy inside the string,
            // and i then passes n, which ends the loop.
            out += QStringView(sql).mid(i, std::min(end + 1, n) - i);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int end = int(sql.indexOf(QLatin1Char('\n'), i));
            // A line comment with no newline takes the rest of the text; the newline itself is
            // copied later as a plain character.
            end = end < 0 ? n : end;
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            end = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        // A colon followed by a digit, a space or another colon is copied as a plain character, so
        // ":1" stays as written.
        if (c == QLatin1Char(':') && i + 1 < n && startsName(sql.at(i + 1))) {
            // The first name character was already checked at i + 1, so the scan starts at i + 2;
            // for example ":a$1 " gives the name "a$1".
            int end = i + 2;
            while (end < n && insideName(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (names.contains(name)) {
                out += QLatin1Char('?');
                if (order)
                    order->append(name);
            } else {
                out += QStringView(sql).mid(i, end - i);
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
