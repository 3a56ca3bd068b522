#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class Dataset;

// A multi-row selection held as the rows' keys (ID of a member or a school, SIDI of a
// class), so that it outlives sorting, a change of row condition, a refresh or a reopening:
// a row is selected when its key is, wherever the row stands now. Only an explicit
// clear() or remove() takes keys out.
class KeySelection
{
public:
    // Firebird refuses an IN list of more than 1,500 values.
    static constexpr int kMaxInList = 1500;

    explicit KeySelection(const QString &keyField = QString()) : m_keyField(keyField) {}

    void setKeyField(const QString &field) { m_keyField = field; }
    QString keyField() const { return m_keyField; }

    bool isEmpty() const { return m_keys.isEmpty(); }
    int count() const { return int(m_keys.size()); }
    bool contains(const QVariant &key) const;
    // Null keys (a row not saved yet) are never selected. Adding a selected key keeps its place.
    void add(const QVariant &key);
    void remove(const QVariant &key);
    void clear();
    // In the order they were selected.
    QList<QVariant> keys() const;

    // The key of shown row `row` of `dataset`, and the shown rows whose key is selected.
    QVariant keyAt(const Dataset &dataset, int row) const;
    std::vector<int> shownRows(const Dataset &dataset) const;

    // "FIELD in (k1,k2,...)" for the selected keys, in selection order: numbers as decimal
    // digits, texts in single quotes with their quotes doubled. More keys than an IN list
    // takes are split into lists joined by " OR ", the whole in parentheses. No key gives
    // a condition that no row meets.
    QString inCondition() const { return inCondition(m_keyField, keys()); }
    static QString inCondition(const QString &field, const QList<QVariant> &keys, int perList = kMaxInList);

private:
    static QString hashKey(const QVariant &key);

    struct Entry
    {
        QVariant key;
        quint64 order;
    };
    QString m_keyField;
    QHash<QString, Entry> m_keys;
    quint64 m_next = 0;
};
