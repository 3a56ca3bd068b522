#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdm;

// What the record form's one-click commands and value pickers write into the current
// member, and how they save it.
class MemberRecord
{
public:
    struct FieldWrite
    {
        QString field;
        QVariant value; // null clears the field
    };
    using Writes = QList<FieldWrite>;

    // The entries of the fixed pickers after "CANCELLA", in menu order; an entry's tag is
    // its position counted from 1 ("CANCELLA" is tag 0).
    static const QStringList &stateEntries();
    static const QStringList &roleEntries();
    static const QStringList &gradeEntries();

    // The fields a picker entry writes. Tags and captions outside the lists write nothing.
    static Writes stateWrites(int tag);
    static Writes roleWrites(int tag);
    static Writes gradeWrites(const QString &caption);

    // ISC is open on a member: a stored one under its cursor, or a new one being typed.
    static bool hasCurrentMember(const Tdm &data);

    // Puts the current member of ISC into edit, writes the fields in order and saves the row
    // with CommitISC. With `saveAnyway` the save runs even when writing a field failed, so
    // that what was written before the failure is not left pending; the failure is thrown
    // afterwards all the same. Nothing happens without a current member.
    static void setFields(Tdm &data, const Writes &writes, bool saveAnyway);
};
