#pragma once

class QWidget;

// Scales every control of a window, as the keyboard zoom does: fonts, fixed sizes, the
// room around and between controls, grid rows and columns, and the window itself.
// Each step multiplies the zoom so far; fonts and fixed sizes are worked out from their
// designed values, so zooming in and back out returns them to what they were.
class WindowZoom
{
public:
    static void scaleBy(QWidget *window, int percent);
    // The product of the steps so far (1.0 before any).
    static double factor(const QWidget *window);
};
