#include "data/MemberCredentials.h"

#include <chrono>
#include <random>

quint32 MemberCredentials::NumeroCasuale(quint32 bound)
{
    if (bound == 0)
        return 0;
    // Seeded afresh for every draw, so a number never follows from the one drawn before.
    std::mt19937 generator(quint32(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<quint32> pick(0, bound - 1);
    return pick(generator);
}

QString MemberCredentials::userName(qint64 id, quint32 draw)
{
    return (QString::number(id) + QString::number(draw)).left(kLength);
}

QString MemberCredentials::password(quint32 draw)
{
    return QString::number(draw).left(kLength);
}
