#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The search of the competition-classes register: which column the operator searches and
// the row condition a typed text becomes on it.
namespace ClassSearch {

// "Cod. SIDI", "Grado", "Denominazione".
const QStringList &entries();
QString field(int position); // empty outside the list
// Typed in the box: the code and the grade begin with the text in capitals or in small
// letters, the description with the text as typed. With `asTyped` (a column just chosen)
// every column takes the text as typed. Empty outside the list.
QString condition(int position, const QString &text, bool asTyped, const QLocale &locale = QLocale());

} // namespace ClassSearch
