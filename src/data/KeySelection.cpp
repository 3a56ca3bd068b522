/*
 * Keeps a selection as a hash from a normalized text form of each key to the key and the order
 * number it was added with. Lookups therefore ignore whether a number came as int or long long,
 * while keys() still gives back the keys in selection order. keyAt and shownRows read the key
 * field of a Dataset by name, so a dataset without that field gives a null key or no rows rather
 * than an error. inCondition turns the keys into SQL literals and splits them into IN lists of at
 * most perList values.
 */
#include "data/KeySelection.h"

#include "data/Dataset.h"

#include <QStringList>

#include <algorithm>

namespace {

bool isNumber(const QVariant &v)
{
    // Only integer types count as numbers: a double or a numeric string goes to the quoted-text
    // branch.
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString sqlLiteral(const QVariant &key)
{
    if (isNumber(key))
        return QString::number(key.toLongLong());
    QString text = key.toString();
    // Doubling the quotes keeps the text one literal: O'NEILL becomes 'O''NEILL'.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

// The '#' and quote prefixes keep the number 5 ("#5") and the text "5" ("'5") apart as different
// keys.
QString KeySelection::hashKey(const QVariant &key)
{
    // The same number may come as int or as long long: it is the same member.
    return isNumber(key) ? QLatin1Char('#') + QString::number(key.toLongLong()) : QLatin1Char('\'') + key.toString();
}

bool KeySelection::contains(const QVariant &key) const
{
    return !key.isNull() && m_keys.contains(hashKey(key));
}

void KeySelection::add(const QVariant &key)
{
    if (key.isNull())
        return;
    const QString h = hashKey(key);
    // A key already present keeps its first order number. m_next only grows, so order numbers stay
    // unique even after removals.
    if (!m_keys.contains(h))
        m_keys.insert(h, Entry{key, m_next++});
}

void KeySelection::remove(const QVariant &key)
{
    if (!key.isNull())
        m_keys.remove(hashKey(key));
}

void KeySelection::clear()
{
    m_keys.clear();
}

QList<QVariant> KeySelection::keys() const
{
    std::vector<const Entry *> entries;
    entries.reserve(size_t(m_keys.size()));
    for (const Entry &e : m_keys)
        entries.push_back(&e);
    // QHash iteration order is arbitrary, so the entries are sorted by the order number taken in
    // add().
    std::sort(entries.begin(), entries.end(), [](const Entry *a, const Entry *b) { return a->order < b->order; });
    QList<QVariant> out;
    out.reserve(qsizetype(entries.size()));
    for (const Entry *e : entries)
        out.append(e->key);
    return out;
}

QVariant KeySelection::keyAt(const Dataset &dataset, int row) const
{
    const int column = dataset.fieldIndex(m_keyField);
    return column < 0 ? QVariant() : dataset.valueAt(row, column);
}

std::vector<int> KeySelection::shownRows(const Dataset &dataset) const
{
    std::vector<int> rows;
    const int column = dataset.fieldIndex(m_keyField);
    // With no such field in the dataset, or nothing selected, no rows come back and nothing is
    // scanned.
    if (column < 0 || m_keys.isEmpty())
        return rows;
    for (int row = 0; row < dataset.recordCount(); ++row) {
        if (contains(dataset.valueAt(row, column)))
            rows.push_back(row);
    }
    return rows;
}

QString KeySelection::inCondition(const QString &field, const QList<QVariant> &keys, int perList)
{
    if (keys.isEmpty())
        return QStringLiteral("1=0");
    // A perList of zero or less would never advance the loop below, so it is raised to one.
    perList = std::max(perList, 1);
    QStringList lists;
    // Example: 3,200 keys with perList 1500 give three lists of 1500, 1500 and 200 values.
    for (qsizetype from = 0; from < keys.size(); from += perList) {
        QStringList values;
        const qsizetype to = std::min(keys.size(), from + qsizetype(perList));
        for (qsizetype i = from; i < to; ++i)
            values << sqlLiteral(keys.at(i));
        lists << field + QStringLiteral(" in (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // A single list is returned bare, without the outer parentheses.
    if (lists.size() == 1)
        return lists.first();
    return QLatin1Char('(') + lists.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}
