#include "ui/db/CaseValidator.h"

QString CaseValidator::apply(const QString &text) const
{
    switch (m_case) {
    case Case::Upper:
        return text.toUpper();
    case Case::Lower:
        return text.toLower();
    case Case::Normal:
        break;
    }
    return text;
}

QValidator::State CaseValidator::validate(QString &input, int &pos) const
{
    const QString changed = apply(input);
    // A letter whose other case is longer ("ß") would move the cursor: keep it where it was.
    if (changed.size() == input.size())
        input = changed;
    pos = std::min(pos, int(input.size()));
    return Acceptable;
}
