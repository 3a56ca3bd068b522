/*
 * Shows one field of a dataset's current row through a FieldLink and writes the operator's typing
 * back into it. A cursor move always reloads the text, while a change of data reloads it only when
 * nothing typed is pending or there is no row. Typing sets m_typed, starts the dataset's edit and
 * trims the text to the field's size; writeBack parses the text, writes it only when it differs,
 * and is called when the memo loses focus other than to a popup.
 */
#include "ui/db/DBMemo.h"

#include "data/Dataset.h"
#include "ui/main/OrviaApplication.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTextBlock>

DBMemo::DBMemo(QWidget *parent)
    : GuardedEvents(parent), m_link(this)
{
    connect(&m_link, &FieldLink::moved, this, [this] { showField(true); });
    connect(&m_link, &FieldLink::changed, this, [this] { showField(false); });
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::edited);
    showField(true);
}

void DBMemo::setDataSource(Dataset *dataset, const QString &field)
{
    m_link.bind(dataset, field);
}

void DBMemo::showField(bool stale)
{
    if (!stale && m_typed && m_link.hasRow())
        return;
    // m_showing keeps the textChanged signal raised by setPlainText from counting as typing.
    m_showing = true;
    setReadOnly(!m_link.canWrite());
    const QString shown = m_link.text();
    if (toPlainText() != shown)
        setPlainText(shown);
    m_typed = false;
    m_showing = false;
}

void DBMemo::edited()
{
    if (m_showing)
        return;
    m_typed = true;
    OrviaApplication::run([this] { m_link.beginEdit(); });
    const FieldDef *f = m_link.fieldDef();
    if (!f || f->size <= 0)
        return;
    const QString text = toPlainText();
    if (text.size() <= f->size)
        return;
    // What goes beyond the field is taken back where it was typed, as an edit box would refuse it.
    QTextCursor c = textCursor();
    // The excess is cut just before the cursor: with size 10, 12 characters and the cursor at 5,
    // characters 3 to 5 go. When the cursor stands too near the start for that, as at position 1
    // with 3 too many, the rest is cut from the end.
    const int excess = int(text.size()) - f->size;
    const int end = c.position();
    c.setPosition(std::max(0, end - excess));
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    if (toPlainText().size() > f->size) {
        c.setPosition(f->size);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    QApplication::beep();
}

bool DBMemo::writeBack()
{
    if (!m_typed || m_showing)
        return true;
    if (isReadOnly() || !m_link.canWrite()) {
        m_typed = false;
        showField(false);
        return true;
    }
    const QString typed = toPlainText();
    const bool written = OrviaApplication::run([&] {
        const QVariant value = m_link.parse(typed);
        // The value is written only when the text differs from what the field shows or its
        // nullness differs from the field's.
        if (typed != m_link.text() || value.isNull() != m_link.value().isNull())
            m_link.write(value);
    });
    // On failure m_typed stays set, so the typed text stays on screen and the next writeBack tries
    // again.
    if (written) {
        m_typed = false;
        showField(false);
    }
    return written;
}

void DBMemo::onFocusOut(QFocusEvent *event)
{
    GuardedEvents::onFocusOut(event);
    if (event->reason() != Qt::PopupFocusReason)
        writeBack();
}
