/*
 * Keeps a check box in step with one field through FieldLink. showField runs on every cursor move
 * and field change and sets both the tick and whether the box is enabled; a click writes the
 * checked or unchecked value and then shows the field again.
 */
#include "ui/db/DBCheckBox.h"

#include "data/Dataset.h"
#include "ui/main/OrviaApplication.h"

DBCheckBox::DBCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), m_link(this)
{
    connect(&m_link, &FieldLink::moved, this, &DBCheckBox::showField);
    connect(&m_link, &FieldLink::changed, this, &DBCheckBox::showField);
    // clicked, not toggled: only the operator's clicks write.
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::operatorClicked);
    showField();
}

void DBCheckBox::setDataSource(Dataset *dataset, const QString &field)
{
    m_link.bind(dataset, field);
}

void DBCheckBox::setValues(const QVariant &checked, const QVariant &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    showField();
}

void DBCheckBox::showField()
{
    const QVariant v = m_link.value();
    // Values are compared as strings, so a stored "SI" ticks the box when the checked value is
    // "SI"; a null checked value ticks it only when the field is null.
    const bool on = m_link.hasRow() && !v.isNull() && !m_checked.isNull() && v.toString() == m_checked.toString();
    const bool onForNull = m_link.hasRow() && v.isNull() && m_checked.isNull();
    setChecked(on || onForNull);
    setEnabled(m_link.canWrite());
}

void DBCheckBox::operatorClicked(bool checked)
{
    OrviaApplication::run([&] { m_link.write(checked ? m_checked : m_unchecked); });
    showField();
}
