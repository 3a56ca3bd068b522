#pragma once

#include "ui/main/GuardedEventFilter.h"

#include <QColor>
#include <QObject>

class QWidget;

// The window's conventions for entry boxes: a box being typed into is yellow, a read-only
// box the light 3-D colour, and both go back to the window colour when the operator
// leaves them; some boxes take digits only.
class EntryBoxes : public GuardedEventFilter<QObject>
{
    Q_OBJECT
public:
    // Focus entered an editable box, a read-only box, or left either.
    static void ColorEnter(QWidget *box);
    static void ColorEnterGrey(QWidget *box);
    static void ColorExit(QWidget *box);
    // Whether a typed character may go into a digits-only box: digits, the full stop,
    // Backspace, and copy, paste and cut (Ctrl+C, Ctrl+V, Ctrl+X).
    static bool OnlyNumKeyPress(QChar typed);

    // Colours `box` while it has the focus: yellow, or the light 3-D colour while it is
    // read-only.
    static void attachColors(QWidget *box);
    // Every edit box, list box and date box below `root`.
    static void attachColorsToAll(QWidget *root);
    static void attachDigitsOnly(QWidget *box);

    // What the box shows as its background now.
    static QColor background(const QWidget *box);

    static const QColor kEnter;
    static const QColor kEnterGrey;
    static QColor windowColor();

protected:
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EntryBoxes(QObject *parent) : GuardedEventFilter(parent) {}
    static EntryBoxes *instance();
    static void paint(QWidget *box, const QColor &color);
    static bool isReadOnly(const QWidget *box);
};
