#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The member search: which columns the operator can search and the row condition a typed
// text becomes on each. Upper and lower case follow the operator's locale, accented
// letters included; single quotes in the text are doubled inside the condition.
namespace MemberSearch {

// The entries of the column list, in order ("Cognome" ... "Note").
const QStringList &entries();
// The field searched by an entry position; empty outside 0..10.
QString field(int position);
// The row condition for `text` on the entry at `position`; empty outside 0..10.
QString condition(int position, const QString &text, const QLocale &locale = QLocale());
// `text` in single quotes, its own quotes doubled.
QString quoted(const QString &text);

} // namespace MemberSearch
