/*
 * Implements Dialogs with real Qt widgets, each parented to the active window. Every call that
 * waits for the operator first takes down the whole hourglass stack through
 * NormalCursorWhileAsking, then puts it back when the call returns. beginWait and endWait push and
 * pop that same override cursor.
 */
#include "ui/main/WidgetDialogs.h"

#include "ui/main/OrviaApplication.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Error becomes Critical; None, or any value outside the switch, gives no icon.
QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// While the hourglass is up the operator must still be able to answer.
struct NormalCursorWhileAsking
{
    int saved = 0;
    // Pops the whole override stack and counts it. For example, after two beginWait calls saved is
    // 2, and two WaitCursor entries are pushed back afterwards, whatever shapes were there before.
    NormalCursorWhileAsking()
    {
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
            ++saved;
        }
    }
    ~NormalCursorWhileAsking()
    {
        for (int i = 0; i < saved; ++i)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
};

} // namespace

QString WidgetDialogs::shownText(const QString &text)
{
    QString t = text;
    // "\n\r" becomes "\n", then every remaining '\r' is dropped, so "a\r\nb" also ends as "a\nb".
    t.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    t.remove(QLatin1Char('\r'));
    return t;
}

Dialogs::Answer WidgetDialogs::messageBox(const QString &caption, const QString &text, Icon icon, Buttons buttons)
{
    NormalCursorWhileAsking cursor;
    QMessageBox box(boxIcon(icon), caption, shownText(text), QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Enter answers Sì and Escape answers No. Any way of closing the box other than the Sì button
    // counts as No.
    if (buttons == Buttons::YesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? Answer::Yes : Answer::No;
    }
    // Every value of Buttons other than YesNo gets a single OK button and returns Ok.
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
    return Answer::Ok;
}

void WidgetDialogs::showMessage(const QString &text)
{
    NormalCursorWhileAsking cursor;
    QMessageBox box(QMessageBox::NoIcon, OrviaApplication::kTitle, shownText(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

QString WidgetDialogs::openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    NormalCursorWhileAsking cursor;
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString WidgetDialogs::saveFileName(const QString &caption, const QString &path, const QString &filter)
{
    NormalCursorWhileAsking cursor;
    // With DontConfirmOverwrite the chooser asks nothing when the chosen file already exists.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, path, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool WidgetDialogs::runModal(QObject *window)
{
    // An object that is not a QDialog is not shown, and the answer is false.
    auto *dialog = qobject_cast<QDialog *>(window);
    if (!dialog)
        return false;
    NormalCursorWhileAsking cursor;
    return dialog->exec() == QDialog::Accepted;
}

void WidgetDialogs::popupMenu(QObject *menu, const QPoint &screenPos)
{
    // Anything that is not a QMenu is ignored. popup returns at once without waiting for a choice.
    if (auto *m = qobject_cast<QMenu *>(menu))
        m->popup(screenPos);
}

void WidgetDialogs::beginWait()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WidgetDialogs::endWait()
{
    QApplication::restoreOverrideCursor();
}
