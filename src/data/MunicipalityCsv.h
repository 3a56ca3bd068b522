#pragma once

#include <QString>
#include <QVector>

// One row of the municipality directory. Foreign states are rows too: their
// province is "EE" and their code is the one the tax code uses for them.
struct Municipality
{
    QString name;     // upper case, accents kept ("BIDONÌ")
    QString code;     // cadastral code, e.g. "G113"
    QString province; // two letters, "EE" abroad
    QString cap;
    QString pretel;
    QString nation;
};

namespace MunicipalityCsv {

// Reads the directory file (UTF-8, ";" separated, header
// COMUNE;CODCOM;PROV;CAP;PRETEL;NAZIONE). Blank lines are ignored.
// Throws OrviaError naming the file, and the line when a row is malformed.
QVector<Municipality> read(const QString &path);

} // namespace MunicipalityCsv
