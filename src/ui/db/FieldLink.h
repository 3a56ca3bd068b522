#pragma once

#include "data/FieldDef.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class Dataset;

// The tie between a bound control and one field of a dataset: tells the control when to
// show the field again, turns the operator's text into a value of the field's type, and
// writes it into the current row. As soon as the operator changes a control the dataset
// goes into edit (so the navigator offers to save or cancel); the value is written when
// the control says so. Writing does not post: moving to another row, the navigator or a
// commit routine does.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);

    void bind(Dataset *dataset, const QString &field);
    Dataset *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // Nothing when unbound or when the dataset has no such field.
    const FieldDef *fieldDef() const;

    // The dataset is open and has a current row to show.
    bool hasRow() const;
    // Showing and writing are possible: a current row of a dataset that writes back,
    // and a field that is not read-only.
    bool canWrite() const;
    QVariant value() const;
    QString text() const; // as grids show it; empty for null

    // The text in the field's type: an empty text is null; dates are day/month/year.
    // Throws OrviaError with the reason in Italian when the text is not a value of the type.
    QVariant parse(const QString &text) const;
    // Puts the dataset into edit (an insert stays an insert); nothing when it cannot write. Throws.
    void beginEdit();
    // Puts the dataset into edit and sets the field. Throws.
    void write(const QVariant &value);

Q_SIGNALS:
    // Another row is current, or the rows were replaced: whatever the control held is stale.
    void moved();
    // The current row changed in place (a value, an edit begun, posted or cancelled).
    void changed();

private:
    void rowDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    QPointer<Dataset> m_dataset;
    QString m_field;
    QList<QMetaObject::Connection> m_links;
};
