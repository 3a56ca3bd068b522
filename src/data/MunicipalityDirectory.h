#pragma once

#include <QString>
#include <QStringList>

class Tdm;

// The directory of Italian municipalities (table COM of Orvia_Data/COMUNI.FDB), which the
// tax code takes the cadastral codes from. The data module's dataset COMUNI holds the
// whole directory in the order of its stored statement; Tdm::ApriComuni() (re)connects
// the file and opens it. Everything here keeps that dataset whole: the tax-code commands
// find every municipality in it whatever a picker read before.
//
// Usage (the schools form's "Comune..." picker):
//     dm.ApriComuni();
//     const QStringList names = MunicipalityDirectory::namesOfProvince(dm, "OR");
//     if (names.isEmpty()) ... "La tabella comuni è vuota."
class MunicipalityDirectory
{
public:
    // Makes the row of COMUNI whose COMUNE is exactly `typed` without its surrounding
    // blanks (case counts) the current one; false when there is none. Needs COMUNI open.
    static bool locateName(Tdm &dm, const QString &typed);
    // The same by cadastral code (CODCOM), compared exactly.
    static bool locateCode(Tdm &dm, const QString &code);

    // The names of the municipalities of one province ("OR"), for a picker: read by a
    // query of their own (COMUNI is neither reopened nor moved), trimmed, without empty
    // ones, sorted and without duplicates as PickerValues::distinctSorted gives them.
    // Connects the directory when it is not yet; throws DbError when the file cannot be
    // opened.
    static QStringList namesOfProvince(Tdm &dm, const QString &province);
};
