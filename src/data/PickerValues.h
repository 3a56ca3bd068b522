#pragma once

#include <QString>
#include <QStringList>

// The values a picker menu offers and the text of the entry the operator chose.
class PickerValues
{
public:
    // What a picker offers from a column: every value trimmed of surrounding blanks, empty
    // ones left out, in case-insensitive order, and values equal but for case only once
    // (the first one met is kept).
    static QStringList distinctSorted(const QStringList &values);

    // The caption of a menu entry without its accelerator mark: a lone "&" goes, "&&" is
    // a real ampersand. Values are put into menus with their ampersands doubled
    // (menuCaption), so this gives back exactly the value the entry stands for.
    static QString TogliAmpersand(const QString &caption);
    static QString menuCaption(const QString &value);
};
