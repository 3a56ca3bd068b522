#include "ui/db/DBEdit.h"

#include "data/Dataset.h"
#include "ui/main/OrviaApplication.h"

#include <QFocusEvent>
#include <QKeyEvent>

DBEdit::DBEdit(QWidget *parent)
    : GuardedEvents(parent), m_link(this)
{
    connect(&m_link, &FieldLink::moved, this, [this] { showField(true); });
    connect(&m_link, &FieldLink::changed, this, [this] { showField(false); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_showing)
            return;
        m_typed = true;
        OrviaApplication::run([this] { m_link.beginEdit(); });
    });
    showField(true);
}

void DBEdit::setDataSource(Dataset *dataset, const QString &field)
{
    m_link.bind(dataset, field);
}

void DBEdit::setCharCase(CaseValidator::Case c)
{
    delete m_case;
    m_case = c == CaseValidator::Case::Normal ? nullptr : new CaseValidator(c, this);
    setValidator(m_case);
}

void DBEdit::setReadOnly(bool on)
{
    m_ownReadOnly = on;
    showField(false);
}

void DBEdit::showField(bool stale)
{
    // On the same row, an edit under way in this box is the operator's until it is written or undone.
    if (!stale && m_typed && m_link.hasRow())
        return;
    m_showing = true;
    const FieldDef *f = m_link.fieldDef();
    setMaxLength(f && f->isText() && f->size > 0 ? f->size : 32767);
    setAlignment(f && f->centered ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit::setReadOnly(m_ownReadOnly || !m_link.canWrite());
    const QString shown = m_link.text();
    if (text() != shown) {
        setText(shown);
        // A value longer than the box is read from its beginning, unless the operator is in it.
        if (!hasFocus())
            setCursorPosition(0);
    }
    m_typed = false;
    m_showing = false;
}

bool DBEdit::writeBack()
{
    if (!m_typed || m_showing)
        return true;
    if (isReadOnly() || !m_link.canWrite()) {
        m_typed = false;
        showField(false);
        return true;
    }
    const QString typed = m_case ? m_case->apply(text()) : text();
    const bool written = OrviaApplication::run([&] {
        const QVariant value = m_link.parse(typed);
        if (Dataset::displayText(value, m_link.fieldDef()->type) != m_link.text() || value.isNull() != m_link.value().isNull())
            m_link.write(value);
    });
    if (written) {
        m_typed = false;
        showField(false);
    }
    return written;
}

void DBEdit::onFocusOut(QFocusEvent *event)
{
    GuardedEvents::onFocusOut(event);
    // A popup (a menu, a list) over the box does not mean the operator left it.
    if (event->reason() != Qt::PopupFocusReason)
        writeBack();
}

void DBEdit::onKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        writeBack();
        break;
    case Qt::Key_Escape:
        if (m_typed) {
            m_typed = false;
            showField(false);
            return;
        }
        break;
    default:
        break;
    }
    GuardedEvents::onKeyPress(event);
}
