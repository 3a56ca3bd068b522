/*
 * Small helpers that apply the window's fonts, colours and bar layouts to widgets, each editing a
 * copy of the widget's palette or font and setting it back.
 */
#include "ui/main/Look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

#include <QPalette>

namespace Look {

void registerFontSubstitutes()
{
    // Guarded by a static flag, since tahoma() calls this for every font it makes.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Where Tahoma is missing, Qt tries Liberation Sans, then DejaVu Sans.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

QFont tahoma(int pixelSize, bool bold)
{
    registerFontSubstitutes();
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void fillBackground(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    // Without auto-fill the widget does not paint the Window colour behind itself.
    w->setAutoFillBackground(true);
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    // Both roles, so labels (WindowText) and edit boxes (Text) take the colour.
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

void setBold(QWidget *w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

QHBoxLayout *barLayout(QFrame *bar, const char *name, int height)
{
    bar->setObjectName(QLatin1String(name));
    bar->setFixedHeight(height);
    auto *layout = new QHBoxLayout(bar);
    // With the default height of 32, the 2-pixel top and bottom margins leave 28 for the controls.
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    return layout;
}

QPushButton *autoSizeButton(QWidget *parent, const char *name)
{
    auto *b = named(new QPushButton(QStringLiteral("|=|"), parent), name, QStringLiteral("Adatta larghezza colonne"));
    // Fixed at 36 pixels whatever the caption's width.
    b->setFixedWidth(36);
    return b;
}

} // namespace Look
