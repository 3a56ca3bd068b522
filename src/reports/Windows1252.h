#pragma once

#include <QByteArray>
#include <QString>

// The Western European code page of the offices' machines: what their CSV files
// are written in, and what stray bytes in "UTF-8" templates really are.
class Windows1252
{
public:
    static QChar toUnicode(unsigned char byte);
    static QString decode(const QByteArray &bytes);
    // Characters outside the code page become '?'.
    static QByteArray encode(const QString &text);
    // Keeps every valid UTF-8 sequence and reads every other byte as Windows-1252,
    // so a file that mixes both comes out as clean UTF-8.
    static QByteArray repairUtf8(const QByteArray &bytes);
};
