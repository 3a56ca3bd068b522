/*
 * Reads and writes pictures kept as hex text of a property stream. The stream holds a
 * length-prefixed property name, a tag byte, a 32-bit little-endian length, and then a
 * length-prefixed picture class followed by the picture data. decode tries that layout with the
 * data either right after the class name or after a 4-byte size. When neither works, it scans the
 * first 512 bytes for a known picture signature. encodePng writes the same layout with a PNG as
 * the data.
 */
#include "reports/PictureData.h"

#include <QBuffer>

#include <cstring>

namespace {

quint32 readLe32(const QByteArray &b, int at)
{
    // An offset outside the buffer reads as 0, which imageAt treats as "to the end".
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    // Little-endian: the bytes 10 00 00 00 read as 16.
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

bool startsWithPicture(const QByteArray &b, int at)
{
    static const char *const signatures[] = {"\x89PNG", "BM", "\xFF\xD8\xFF", "GIF8"};
    for (const char *s : signatures) {
        const int n = int(std::strlen(s));
        if (at + n <= b.size() && std::memcmp(b.constData() + at, s, size_t(n)) == 0)
            return true;
    }
    return false;
}

QImage imageAt(const QByteArray &b, int at, int size)
{
    if (at < 0 || at >= b.size())
        return QImage();
    // A size that is not positive or runs past the buffer is replaced by the rest of the buffer.
    if (size <= 0 || at + size > b.size())
        size = int(b.size()) - at;
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar *>(b.constData() + at), size);
    return img;
}

} // namespace

QImage PictureData::decode(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.trimmed().toLatin1());
    // Fewer than 8 bytes cannot hold the header, so nothing is decoded.
    if (bytes.size() < 8)
        return QImage();
    // Property name as a length-prefixed string ("Data"), a binary tag, the 32-bit length.
    int at = 0;
    // For the name "Data" the prefix is 4, so the tag is expected at offset 5 and, after the tag
    // and the 4 length bytes, the class name at 10.
    const int nameLen = static_cast<unsigned char>(bytes.at(0));
    at = 1 + nameLen;
    if (at < bytes.size() && bytes.at(at) == 0x0A)
        at += 1 + 4;
    else
        at = 0;
    // The picture class, also length-prefixed: "TPNGObject", "TBitmap", "TJPEGImage"...
    if (at > 0 && at < bytes.size()) {
        // With a class name of 10 characters starting at 10, the data starts at 21.
        const int classLen = static_cast<unsigned char>(bytes.at(at));
        const QByteArray cls = bytes.mid(at + 1, classLen);
        at += 1 + classLen;
        if (startsWithPicture(bytes, at))
            return imageAt(bytes, at, -1);
        // Bitmaps and most other classes put the size of the file first.
        if (startsWithPicture(bytes, at + 4))
            return imageAt(bytes, at + 4, int(readLe32(bytes, at)));
        Q_UNUSED(cls);
    }
    // A stream laid out some other way: the first picture signature found is the file.
    for (int i = 0; i + 4 <= bytes.size() && i < 512; ++i) {
        if (startsWithPicture(bytes, i)) {
            const QImage img = imageAt(bytes, i, -1);
            if (!img.isNull())
                return img;
        }
    }
    return QImage();
}

QString PictureData::encodePng(const QImage &image)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    const QByteArray cls("TPNGObject");
    QByteArray payload;
    // The class length is written as one byte, matching the single byte decode reads.
    payload.append(char(cls.size()));
    payload.append(cls);
    payload.append(png);
    QByteArray stream;
    stream.append(char(4));
    stream.append("Data");
    stream.append(char(0x0A));
    // The length covers the class prefix and the PNG, written little-endian as readLe32 reads it.
    const quint32 n = quint32(payload.size());
    for (int i = 0; i < 4; ++i)
        stream.append(char((n >> (8 * i)) & 0xFF));
    stream.append(payload);
    // fromHex in decode accepts either case, so the upper-case hex reads back the same.
    return QString::fromLatin1(stream.toHex().toUpper());
}
