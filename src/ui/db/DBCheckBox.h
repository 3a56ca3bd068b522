#pragma once

#include "ui/db/FieldLink.h"

#include <QCheckBox>

class Dataset;

// A check box bound to a field: ticked when the current row holds the "checked" value,
// and a click writes the checked or unchecked value into the row (null may be either,
// as "N" and null are for a hidden member).
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DBCheckBox(const QString &caption = QString(), QWidget *parent = nullptr);

    void setDataSource(Dataset *dataset, const QString &field);
    void setValues(const QVariant &checked, const QVariant &unchecked);
    Dataset *dataset() const { return m_link.dataset(); }

private:
    void showField();
    void operatorClicked(bool checked);

    FieldLink m_link;
    QVariant m_checked = QStringLiteral("SI");
    QVariant m_unchecked = QStringLiteral("NO");
};
