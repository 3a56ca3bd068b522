/*
 * Binds an editable combo box to one field through FieldLink. Typing sets m_typed and puts the
 * dataset into edit; Enter or leaving the box writes the typed text, and picking an entry writes
 * it at once. m_showing marks the box's own updates so they are not taken for typing or choosing.
 */
#include "ui/db/DBComboBox.h"

#include "data/Dataset.h"
#include "ui/main/OrviaApplication.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

DBComboBox::DBComboBox(QWidget *parent)
    : GuardedEvents(parent), m_link(this)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(&m_link, &FieldLink::moved, this, [this] { showField(true); });
    connect(&m_link, &FieldLink::changed, this, [this] { showField(false); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_showing)
            return;
        m_typed = true;
        OrviaApplication::run([this] { m_link.beginEdit(); });
    });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_showing)
            write(itemText(index));
    });
    showField(true);
}

void DBComboBox::setDataSource(Dataset *dataset, const QString &field)
{
    m_link.bind(dataset, field);
}

void DBComboBox::setCharCase(CaseValidator::Case c)
{
    // Normal case needs no validator, so none is made and the line edit gets a null one.
    delete m_case;
    m_case = c == CaseValidator::Case::Normal ? nullptr : new CaseValidator(c, this);
    lineEdit()->setValidator(m_case);
}

void DBComboBox::showField(bool stale)
{
    QLineEdit *box = lineEdit();
    // On the same row an edit under way is kept until it is written or undone with Esc; a cursor
    // move (stale) always shows the row's value.
    if (!stale && m_typed && m_link.hasRow())
        return;
    m_showing = true;
    const FieldDef *f = m_link.fieldDef();
    // 32767 is a line edit's usual limit, used for fields that are not text and for text fields
    // with no size.
    box->setMaxLength(f && f->isText() && f->size > 0 ? f->size : 32767);
    const bool writable = m_link.canWrite();
    box->setReadOnly(!writable);
    setEnabled(writable);
    const QString shown = m_link.text();
    // findText gives -1 when the value is not one of the entries, leaving no entry chosen; the box
    // text is then set by hand.
    const int entry = findText(shown);
    setCurrentIndex(entry);
    if (box->text() != shown)
        box->setText(shown);
    m_typed = false;
    m_showing = false;
}

void DBComboBox::write(const QString &text)
{
    const QString typed = m_case ? m_case->apply(text) : text;
    const bool written = OrviaApplication::run([&] {
        const QVariant value = m_link.parse(typed);
        // The row is written only when the parsed value shows differently from the stored one or
        // differs in being null, so leaving the box with its text unchanged does not touch the
        // row.
        if (Dataset::displayText(value, m_link.fieldDef()->type) != m_link.text() || value.isNull() != m_link.value().isNull())
            m_link.write(value);
    });
    if (written) {
        m_typed = false;
        showField(false);
    }
}

void DBComboBox::onFocusOut(QFocusEvent *event)
{
    GuardedEvents::onFocusOut(event);
    if (event->reason() != Qt::PopupFocusReason && m_typed)
        write(lineEdit()->text());
}

void DBComboBox::onKeyPress(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_typed) {
        write(lineEdit()->text());
        return;
    }
    if (event->key() == Qt::Key_Escape && m_typed) {
        m_typed = false;
        showField(false);
        return;
    }
    GuardedEvents::onKeyPress(event);
}
