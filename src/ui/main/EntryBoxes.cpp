/*
 * Colours entry boxes while they have the focus and drops non-numeric typing from digits-only
 * boxes, all through one shared event filter object. attachColors() and attachDigitsOnly() mark a
 * widget with a dynamic property and install that filter; onEventFilter() reads the marks on each
 * focus and key event. Painting rewrites the box's own palette Base colour, so leaving a box sets
 * it to the application palette's Base colour rather than restoring any palette the box had
 * before.
 */
#include "ui/main/EntryBoxes.h"

#include "ui/main/Look.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

const QColor EntryBoxes::kEnter = Look::kYellow;
const QColor EntryBoxes::kEnterGrey = Look::kLight3D;

namespace {
const char *const kColours = "orviaEntryColours";
const char *const kDigits = "orviaDigitsOnly";
} // namespace

EntryBoxes *EntryBoxes::instance()
{
    // Created on first use with the application object as parent, so it is deleted with it; every
    // attached box shares this one filter.
    static EntryBoxes *one = new EntryBoxes(qApp);
    return one;
}

QColor EntryBoxes::windowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

// Works on a copy of the box's palette and sets it back, so only the Base role (and, for plain
// list boxes, Button) changes.
void EntryBoxes::paint(QWidget *box, const QColor &color)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    // A list box without an edit line paints its face with the button colour.
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && !combo->isEditable())
        p.setColor(QPalette::Button, color == windowColor() ? QApplication::palette().color(QPalette::Button) : color);
    box->setPalette(p);
}

QColor EntryBoxes::background(const QWidget *box)
{
    return box->palette().color(QPalette::Base);
}

// Any other kind of widget, list boxes included, counts as editable and turns yellow.
bool EntryBoxes::isReadOnly(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->isReadOnly();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(box))
        return s->isReadOnly();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(box))
        return m->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(box))
        return t->isReadOnly();
    return false;
}

void EntryBoxes::ColorEnter(QWidget *box)
{
    paint(box, kEnter);
}

void EntryBoxes::ColorEnterGrey(QWidget *box)
{
    paint(box, kEnterGrey);
}

void EntryBoxes::ColorExit(QWidget *box)
{
    paint(box, windowColor());
}

bool EntryBoxes::OnlyNumKeyPress(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c >= u'0' && c <= u'9')
        return true;
    // The three codes are the control characters that Ctrl+C, Ctrl+V and Ctrl+X produce; '\b' is
    // Backspace.
    return c == u'.' || c == u'\b' || c == 0x03 || c == 0x16 || c == 0x18;
}

void EntryBoxes::attachColors(QWidget *box)
{
    // A null box is ignored, and a box already marked returns early so the filter is never
    // installed twice on it.
    if (!box || box->property(kColours).toBool())
        return;
    box->setProperty(kColours, true);
    box->installEventFilter(instance());
}

void EntryBoxes::attachColorsToAll(QWidget *root)
{
    // findChildren searches the whole tree below root, not only direct children.
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        QWidget *parent = w->parentWidget();
        // The edit line inside a list box or a date box belongs to it.
        if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent))
            continue;
        // Only edit lines, list boxes and spin or date boxes are coloured; other widgets are
        // passed over.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            attachColors(w);
    }
}

void EntryBoxes::attachDigitsOnly(QWidget *box)
{
    if (!box || box->property(kDigits).toBool())
        return;
    box->setProperty(kDigits, true);
    box->installEventFilter(instance());
}

bool EntryBoxes::onEventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QWidget *>(watched);
    if (!box)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (box->property(kColours).toBool()) {
            // Read-only is checked at each focus-in, so a box made read-only later turns grey the
            // next time it is entered.
            if (isReadOnly(box))
                ColorEnterGrey(box);
            else
                ColorEnter(box);
        }
        break;
    case QEvent::FocusOut: {
        // A list dropping down or another program taking over is not the operator leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a genuine departure repaints; a popup or a window switch leaves the colour as it is
        // so it is still right on return.
        if (box->property(kColours).toBool() && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason)
            ColorExit(box);
        break;
    }
    case QEvent::KeyPress:
        if (box->property(kDigits).toBool()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Keys that type nothing and commands (Enter, Tab, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+A)
            // pass; a printable character other than a digit or a full stop is dropped.
            const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            // Returning true swallows the key before the box sees it: "a" or "," is dropped, "7"
            // and "." pass, and a key with empty text such as an arrow key passes. Only the first
            // character of the text is checked.
            if (!command && !text.isEmpty() && text.at(0).isPrint() && !OnlyNumKeyPress(text.at(0)))
                return true;
        }
        break;
    default:
        break;
    }
    // False lets every other event and every allowed key go on to the box.
    return false;
}
