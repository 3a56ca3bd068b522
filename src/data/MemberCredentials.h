#pragma once

#include <QString>
#include <QtGlobal>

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
