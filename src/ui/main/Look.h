#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QPushButton;

// The window's colours and fonts, shared by the main window and its tabs.
namespace Look {

inline const QColor kLoginGreen(153, 255, 187);
inline const QColor kOrange(255, 124, 62);
inline const QColor kLabelOrange(236, 118, 0);
inline const QColor kLightBlue(140, 181, 255);
inline const QColor kLight3D(227, 227, 227); // the system's light 3-D colour
inline const QColor kYellow(255, 255, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kFuchsia(255, 0, 255);
// The colour of the desktop behind the windows on the operators' machines.
inline const QColor kDesktop(58, 110, 165);

// Tahoma where it exists; elsewhere a sans-serif of similar width stands in.
QFont tahoma(int pixelSize, bool bold = false);
// Registers the stand-ins for the fonts the forms name; once per program.
void registerFontSubstitutes();

void fillBackground(QWidget *w, const QColor &color);
void setTextColor(QWidget *w, const QColor &color);
void setBold(QWidget *w, bool bold = true);

// Names a control as the handlers and the tests know it, with its hint.
template <class W>
W *named(W *w, const char *name, const QString &hint = QString())
{
    w->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        w->setToolTip(hint);
    return w;
}

// A tab's bar of controls: a named strip of fixed height, filled left to right.
QHBoxLayout *barLayout(QFrame *bar, const char *name, int height = 32);
// The "|=|" button that fits a grid's columns to their titles.
QPushButton *autoSizeButton(QWidget *parent, const char *name);

} // namespace Look
