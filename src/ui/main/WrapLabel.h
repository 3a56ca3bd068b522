#pragma once

#include <QLabel>

// A label that asks for one line as wide as its text, and wraps onto a second line only
// when the bar it sits on has less room than that.
class WrapLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrapLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
