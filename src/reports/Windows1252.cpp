/*
 * Converts between Windows-1252 bytes and Unicode, and turns bytes that mix UTF-8 with
 * Windows-1252 into UTF-8. Bytes 0x80..0x9F are looked up in kHigh, and every other byte stands
 * for the code point of the same value. encode inverts this with a hash built from the same table.
 * repairUtf8 copies ASCII and every sequence that validSequence accepts, and passes each remaining
 * byte through toUnicode and appendUtf8.
 */
#include "reports/Windows1252.h"

#include <QHash>

namespace {

// 0x80..0x9F; the five unassigned positions keep their C1 control value.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, which is enough for its only caller: it passes a QChar value, which
// is always below 0x10000. Example: 0xE9 gives 0xC3 0xA9.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
int validSequence(const unsigned char *p, int i, int n)
{
    const unsigned char b = p[i];
    int len = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 are left out because they could only start an overlong two-byte form.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t c = b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values beyond U+10FFFF and
    // surrogate code points.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QChar Windows1252::toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString Windows1252::decode(const QByteArray &bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes)
        s.append(toUnicode(static_cast<unsigned char>(c)));
    return s;
}

QByteArray Windows1252::encode(const QString &text)
{
    // The hash is built once, on the first call. The five C1 entries map back to their own byte,
    // so U+0081 encodes as 0x81.
    static const QHash<char16_t, char> high = [] {
        QHash<char16_t, char> h;
        for (int i = 0; i < 32; ++i)
            h.insert(kHigh[i], char(0x80 + i));
        return h;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // Each UTF-16 unit is handled on its own, so a character outside the BMP comes out as two
        // '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
        } else {
            const auto it = high.constFind(u);
            out.append(it != high.constEnd() ? it.value() : '?');
        }
    }
    return out;
}

QByteArray Windows1252::repairUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int n = int(bytes.size());
    QByteArray out;
    out.reserve(n + n / 16);
    for (int i = 0; i < n;) {
        if (p[i] < 0x80) {
            out.append(char(p[i]));
            ++i;
            continue;
        }
        const int len = validSequence(p, i, n);
        if (len > 0) {
            out.append(reinterpret_cast<const char *>(p + i), len);
            i += len;
        } else {
            // A lone 0xE9 with no continuation byte after it becomes U+00E9, written as C3 A9.
            appendUtf8(out, toUnicode(p[i]).unicode());
            ++i;
        }
    }
    return out;
}
