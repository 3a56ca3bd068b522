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

    // Puts the current member of ISC into edit, writes the fields in order and saves the row
    // with CommitISC. With `saveAnyway` the save runs even when writing a field failed, so
    // that what was written before the failure is not left pending; the failure is thrown
    // afterwards all the same. Nothing happens without a current member.
    static void setFields(Tdm &data, const Writes &writes, bool saveAnyway);
};

// The members' web credentials: a user name made of the member's identifier and a random
// number, and a random password, each at most 8 characters.
class MemberCredentials
{
public:
    static constexpr quint32 kUserBound = 10000000;
    static constexpr quint32 kPasswordBound = 1000000000;
    static constexpr int kLength = 8;

    // A random n with 0 <= n < bound (bound > 0), the generator seeded afresh from the
    // high-resolution clock before the draw.
    static quint32 NumeroCasuale(quint32 bound);

    // The identifier in decimal followed by the draw, cut to 8 characters.
    static QString userName(qint64 id, quint32 draw);
    // The draw in decimal, cut to 8 characters.
    static QString password(quint32 draw);
};
