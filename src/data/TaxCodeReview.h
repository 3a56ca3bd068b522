#pragma once

#include "taxcode/ControlloCF.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdm;

// The tax codes of the register checked against the members' records (ControllaCF), with
// the municipality directory giving the codes of each place of birth. Feeds the member
// view of the codes to look into and the record form's indicator.
//
// Usage:
//     const TaxCodeReview::Failing f = TaxCodeReview::failing(dm);
//     dm.ISC.open(TaxCodeReview::viewSql(f.ids));
class TaxCodeReview
{
public:
    // The directory by name (COMUNE trimmed), each with every CODCOM of that name: a few
    // municipalities share a name with one of another province. Connects the directory
    // when it is not yet; throws DbError when the file cannot be opened.
    static QHash<QString, QStringList> directoryByName(Tdm &dm);
    // The codes of one place of birth, read from the directory without moving COMUNI.
    static QStringList codesOfPlace(Tdm &dm, const QString &place);

    // What a member row says, for the check.
    static CodFiscImp::DatiAnagrafici recordOf(const QVariant &ndata, const QVariant &sesso,
                                               const QStringList &placeCodes);

    struct Failing
    {
        QList<QVariant> ids; // in the register's order (surname, name)
    };
    // The shown members (not hidden) with a stored code that fails the check. Members
    // without a code are not listed: there is nothing stored to put right.
    static Failing failing(Tdm &dm);

    // The view of those members. The database takes a statement of limited length: when
    // the list is longer than one statement holds, it keeps the first `*shown` of them.
    static QString viewSql(const QList<QVariant> &ids, int *shown = nullptr);
};
