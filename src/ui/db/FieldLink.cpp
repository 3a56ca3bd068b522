/*
 * Connects one named field of a Dataset to a control. bind() subscribes to the dataset's signals
 * and turns them into moved() when the row or rows change, or changed() when the current row
 * changes in place. The readers (fieldDef, hasRow, canWrite, value, text) each look the field up
 * again on every call, so a field that disappears makes them return nothing rather than fail.
 * parse() turns text into a value of the field's type, and write() stores it in the current row.
 */
#include "ui/db/FieldLink.h"

#include "app/OrviaError.h"
#include "data/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <limits>

FieldLink::FieldLink(QObject *parent)
    : QObject(parent)
{
}

void FieldLink::bind(Dataset *dataset, const QString &field)
{
    // Drops the connections to the previous dataset first, so a rebind never keeps hearing signals
    // from the old one.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_dataset = dataset;
    m_field = field;
    if (dataset) {
        // destroyed also means moved: the QPointer has gone null by then, so the control finds the
        // link unbound and shows nothing.
        auto moved = [this] { Q_EMIT this->moved(); };
        m_links << connect(dataset, &Dataset::currentRowChanged, this, moved);
        m_links << connect(dataset, &Dataset::activeChanged, this, moved);
        m_links << connect(dataset, &QAbstractItemModel::modelReset, this, moved);
        m_links << connect(dataset, &QObject::destroyed, this, moved);
        m_links << connect(dataset, &Dataset::stateChanged, this, [this] { Q_EMIT changed(); });
        m_links << connect(dataset, &QAbstractItemModel::dataChanged, this, &FieldLink::rowDataChanged);
    }
    // Emitted even when dataset is null, so the control clears whatever it showed for the old
    // binding.
    Q_EMIT moved();
}

void FieldLink::rowDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!m_dataset)
        return;
    const int row = m_dataset->currentRow();
    const int column = m_dataset->fieldIndex(m_field);
    // Only a range that covers both the current row and this field's column counts. For a field
    // the dataset lacks, column is -1 and never falls inside a valid range, so nothing is emitted.
    if (row >= topLeft.row() && row <= bottomRight.row() && column >= topLeft.column() && column <= bottomRight.column())
        Q_EMIT changed();
}

const FieldDef *FieldLink::fieldDef() const
{
    if (!m_dataset)
        return nullptr;
    const int column = m_dataset->fieldIndex(m_field);
    // The column from fieldIndex doubles as the index into fields(), so the two must list fields
    // in the same order.
    return column < 0 ? nullptr : &m_dataset->fields().at(column);
}

bool FieldLink::hasRow() const
{
    // Ends in fieldDef(), so callers that pass hasRow() may dereference the field definition
    // without checking it for null.
    return m_dataset && m_dataset->isActive() && m_dataset->currentRow() >= 0 && fieldDef();
}

bool FieldLink::canWrite() const
{
    const FieldDef *f = fieldDef();
    // The short-circuit matters: f is read only after hasRow() has proved it non-null.
    return hasRow() && m_dataset->canModify() && !f->readOnly;
}

QVariant FieldLink::value() const
{
    return hasRow() ? m_dataset->value(m_field) : QVariant();
}

QString FieldLink::text() const
{
    const FieldDef *f = fieldDef();
    // f is only dereferenced in the branch where hasRow() succeeded; a null value gives an empty
    // text.
    return hasRow() ? Dataset::displayText(value(), f->type) : QString();
}

QVariant FieldLink::parse(const QString &text) const
{
    const FieldDef *f = fieldDef();
    // Blank or whitespace-only text is null for every type, even Text, so no field stores an empty
    // string this way.
    if (!f || text.trimmed().isEmpty())
        return QVariant();
    // Error messages name the field by its label, falling back to its internal name when the label
    // is empty.
    const QString label = f->label.isEmpty() ? f->name : f->label;
    switch (f->type) {
    case FieldType::Text:
    case FieldType::FixedText:
        // Text keeps its spaces: only the emptiness test above trims.
        return text;
    case FieldType::Date: {
        const QString t = text.trimmed();
        // Formats are tried in order and the first valid date wins: a single-digit day or month
        // with slashes fails the first and matches the second, and eight bare digits match the
        // third.
        for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy"}) {
            const QDate d = QDate::fromString(t, QLatin1String(format));
            if (d.isValid())
                return d;
        }
        throw OrviaError(QStringLiteral("«%1» non è una data valida per il campo %2: scrivila come gg/mm/aaaa")
                             .arg(text, label));
    }
    case FieldType::DateTime: {
        const QDateTime d = QDateTime::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (d.isValid())
            return d;
        throw OrviaError(QStringLiteral("«%1» non è una data e ora valida per il campo %2: scrivila come gg/mm/aaaa hh:mm:ss")
                             .arg(text, label));
    }
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64: {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        // The bounds follow the declared width, so for Int16 the text "40000" parses but is above
        // 32767 and throws.
        const qlonglong low = f->type == FieldType::Int16 ? std::numeric_limits<qint16>::min()
                              : f->type == FieldType::Int32 ? std::numeric_limits<qint32>::min()
                                                            : std::numeric_limits<qint64>::min();
        const qlonglong high = f->type == FieldType::Int16 ? std::numeric_limits<qint16>::max()
                               : f->type == FieldType::Int32 ? std::numeric_limits<qint32>::max()
                                                             : std::numeric_limits<qint64>::max();
        if (!ok || n < low || n > high)
            throw OrviaError(QStringLiteral("«%1» non è un numero intero valido per il campo %2").arg(text, label));
        // Int16 and Int32 both come back as int; only Int64 keeps the 64-bit value.
        return f->type == FieldType::Int64 ? QVariant(n) : QVariant(int(n));
    }
    case FieldType::Float: {
        bool ok = false;
        // The Italian form with a comma for decimals is tried first; only text it rejects gets a
        // second try in the C locale.
        double d = QLocale(QLocale::Italian).toDouble(text.trimmed(), &ok);
        if (!ok)
            d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw OrviaError(QStringLiteral("«%1» non è un numero valido per il campo %2").arg(text, label));
        return d;
    }
    }
    // Reached only by a type the switch does not list; the text is then returned unchanged.
    return text;
}

void FieldLink::beginEdit()
{
    // Only from Browse: a dataset already in insert or edit is left as it is.
    if (canWrite() && m_dataset->state() == Dataset::State::Browse)
        m_dataset->edit();
}

void FieldLink::write(const QVariant &value)
{
    // This message names the field by m_field, not by its label as parse() does.
    if (!canWrite())
        throw OrviaError(QStringLiteral("Il campo %1 non si può modificare").arg(m_field));
    if (m_dataset->state() == Dataset::State::Browse)
        m_dataset->edit();
    m_dataset->setValue(m_field, value);
}
