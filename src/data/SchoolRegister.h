#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Tdm;

// The rules of the schools register: the kind filter's lists, the search on one column,
// the list of the selected schools, and the commands that write the kind code, the type,
// the national-registry name, the municipality and the aliases in capitals. Everything
// goes through the data module's SCU and FQ; the schools tab only drives these.
class SchoolRegister
{
public:
    // One entry of the kind filter. "SELEZIONATE" has no statement: the selected schools.
    struct KindFilter
    {
        QString entry;
        QString sql;
        QString caption;
    };
    static const QVector<KindFilter> &kindFilters();
    static constexpr int kSelectedFilter = 1;

    // The search columns: "Comune" COMUNE ... "Reggente" DSREG.
    static const QStringList &searchEntries();
    static QString searchField(int position); // empty outside the list
    // The row condition that lets through the schools whose column begins with `text`:
    // upper case, lower case for the e-mail, as typed for the telephone; always as typed
    // when `asTyped`. Empty outside the list.
    static QString searchCondition(int position, const QString &text, bool asTyped,
                                   const QLocale &locale = QLocale());

    // "SELECT * FROM SCU WHERE ID in (4,9,2)" in selection order; longer lists than the
    // database takes in one IN are split. Throws OrviaError when the statement would pass
    // what the database accepts in one go.
    static QString selectedSql(const QList<QVariant> &ids);

    // The entries of the code box and the code each writes (the first writes an empty code).
    struct CodeEntry
    {
        QString entry;
        QString code;
    };
    static const QVector<CodeEntry> &codeEntries();

    // Sets COD of the listed schools with these identifiers, in this order, each row posted
    // as the next one is reached and the last saved with CommitSCU. The cursor ends on the
    // last school written.
    static void setCode(Tdm &dm, const QList<QVariant> &ids, const QString &code);
    // Sets TIPO (null: cleared) of the listed schools with these identifiers, each posted
    // at once.
    static void setType(Tdm &dm, const QList<QVariant> &ids, const QVariant &type);
    // Sets one field of the current school (null: cleared) and saves it with CommitSCU.
    static void setCurrentField(Tdm &dm, const QString &field, const QVariant &value);

    // The types of every school of the database (through FQ), and whether there was a school.
    static QStringList allTypes(Tdm &dm, bool *anySchool = nullptr);
    // The national-registry names of the schools listed now, read without moving the
    // school on show away for good.
    static QStringList listedOffices(Tdm &dm);

    // Every alias in capitals and without double quotes, whatever the filter; SCU lists all
    // schools afterwards.
    static void uppercaseNames(Tdm &dm);
    static const QString kUppercaseStatement;
    static const QString kRemoveQuotesStatement;
    static const QString kAllSchools;
};
