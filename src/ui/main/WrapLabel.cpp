/*
 * The label asks for a single line as wide as its whole text plus margins and 2 pixels of slack.
 * It lets the layout shrink it down to about half that, never below its longest space-separated
 * word or minimumWidth. Word wrap then carries the rest onto a second line.
 */
#include "ui/main/WrapLabel.h"

#include <QFontMetrics>

WrapLabel::WrapLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize WrapLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int line = fontMetrics().horizontalAdvance(text()) + 2 * margin() + m.left() + m.right() + 2;
    return QSize(line, QLabel::sizeHint().height());
}

QSize WrapLabel::minimumSizeHint() const
{
    // Two lines at most: never narrower than half its text, nor than its longest word.
    const QFontMetrics metrics = fontMetrics();
    // For text 300 pixels wide with an average character width of 7, the floor is 150 + 14 = 164,
    // unless one word is wider than that.
    int width = (metrics.horizontalAdvance(text()) + 1) / 2 + metrics.averageCharWidth() * 2;
    for (const QString &w : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        width = std::max(width, metrics.horizontalAdvance(w));
    const QMargins m = contentsMargins();
    return QSize(std::max(width, minimumWidth()) + 2 * margin() + m.left() + m.right() + 2,
                 QLabel::minimumSizeHint().height());
}
