/*
 * Prepares picker menu values. distinctSorted trims, orders and folds case duplicates.
 * TogliAmpersand undoes what menuCaption does to a value, so a chosen entry maps back to its exact
 * value.
 */
#include "data/PickerValues.h"

#include <algorithm>

QStringList PickerValues::distinctSorted(const QStringList &values)
{
    QStringList kept;
    kept.reserve(values.size());
    for (const QString &raw : values) {
        const QString v = raw.trimmed();
        if (!v.isEmpty())
            kept.append(v);
    }
    // Stable, so that of values equal but for case the first one met comes first and stays.
    std::stable_sort(kept.begin(), kept.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList result;
    result.reserve(kept.size());
    for (const QString &v : std::as_const(kept)) {
        // Values equal but for case are adjacent after the sort, so comparing with the last kept
        // one is enough: " b", "A", "a", "B " give "A", "b".
        if (result.isEmpty() || QString::compare(result.last(), v, Qt::CaseInsensitive) != 0)
            result.append(v);
    }
    return result;
}

QString PickerValues::TogliAmpersand(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // "&Rossi && C" gives "Rossi & C". A lone "&" at the very end is dropped.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                out.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        out.append(caption.at(i));
    }
    return out;
}

QString PickerValues::menuCaption(const QString &value)
{
    QString caption = value;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}
