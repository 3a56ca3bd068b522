#pragma once

#include <QValidator>

// Turns what the operator types into capitals or small letters as it is typed (accented
// letters included), so that a field kept in one case never receives the other.
class CaseValidator : public QValidator
{
    Q_OBJECT
public:
    enum class Case { Normal, Upper, Lower };

    explicit CaseValidator(Case c, QObject *parent = nullptr) : QValidator(parent), m_case(c) {}

    Case letterCase() const { return m_case; }
    QString apply(const QString &text) const;

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override { input = apply(input); }

private:
    Case m_case;
};
