#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// Turns the bytes of an import text file into text: a byte-order mark decides the
// encoding; without one the bytes are UTF-8 when they are valid UTF-8, otherwise
// Windows-1252, the code page of the offices' older files.
class TextFileDecoder
{
public:
    static QString decode(const QByteArray &bytes);
    // Lines end at CR, LF or CR LF; a final line break adds no empty line.
    static QList<QStringView> lines(QStringView text);
    // Reads and decodes a whole file. Throws ImportFileError when it cannot be read,
    // is empty, or holds binary data rather than text.
    static QString readFile(const QString &path);
};
