/*
 * Turns template colour values into QColors and back. parse() brings a $-prefixed hex number, a cl
 * name from a table or a signed decimal to one 64-bit value, and decode() sorts it into no colour,
 * a system colour chosen by its low byte from a fixed table, or a colour whose low byte is red and
 * third byte blue; toTemplate() packs a QColor the same way for writing.
 */
#include "reports/TemplateColor.h"

#include <QHash>

namespace {

QColor fromBgr(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

const QHash<QString, qint64> &namedColors()
{
    // System colours are stored as their negative value so one path decodes both.
    static const QHash<QString, qint64> names{
        {QStringLiteral("clblack"), 0x000000},      {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},      {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},       {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},       {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},     {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},       {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},       {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},       {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clltgray"), 0xC0C0C0},     {QStringLiteral("cldkgray"), 0x808080},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0}, {QStringLiteral("clskyblue"), 0xF0CAA6},
        {QStringLiteral("clcream"), 0xF0FBFF},      {QStringLiteral("clmedgray"), 0xA4A0A0},
        {QStringLiteral("clnone"), TemplateColor::kNone},
        {QStringLiteral("cldefault"), TemplateColor::kDefault},
        {QStringLiteral("clscrollbar"), -16777216 + 0},  {QStringLiteral("clbackground"), -16777216 + 1},
        {QStringLiteral("clactivecaption"), -16777216 + 2}, {QStringLiteral("clinactivecaption"), -16777216 + 3},
        {QStringLiteral("clmenu"), -16777216 + 4},       {QStringLiteral("clwindow"), -16777216 + 5},
        {QStringLiteral("clwindowframe"), -16777216 + 6}, {QStringLiteral("clmenutext"), -16777216 + 7},
        {QStringLiteral("clwindowtext"), -16777216 + 8}, {QStringLiteral("clcaptiontext"), -16777216 + 9},
        {QStringLiteral("clactiveborder"), -16777216 + 10}, {QStringLiteral("clinactiveborder"), -16777216 + 11},
        {QStringLiteral("clappworkspace"), -16777216 + 12}, {QStringLiteral("clhighlight"), -16777216 + 13},
        {QStringLiteral("clhighlighttext"), -16777216 + 14}, {QStringLiteral("clbtnface"), -16777216 + 15},
        {QStringLiteral("clbtnshadow"), -16777216 + 16}, {QStringLiteral("clgraytext"), -16777216 + 17},
        {QStringLiteral("clbtntext"), -16777216 + 18},   {QStringLiteral("clinactivecaptiontext"), -16777216 + 19},
        {QStringLiteral("clbtnhighlight"), -16777216 + 20}, {QStringLiteral("cl3ddkshadow"), -16777216 + 21},
        {QStringLiteral("cl3dlight"), -16777216 + 22},   {QStringLiteral("clinfotext"), -16777216 + 23},
        {QStringLiteral("clinfobk"), -16777216 + 24},
    };
    return names;
}

QColor decode(qint64 v)
{
    if (v == TemplateColor::kNone || v == TemplateColor::kDefault)
        return QColor();
    // Negative values and values whose top byte is 0xFF or exactly 0x80 are system colours; only
    // the low byte picks the entry, so -16777216 + 5 gives index 5.
    if (v < 0 || (v & 0xFF000000) == 0xFF000000 || (v & 0xFF000000) == 0x80000000)
        return TemplateColor::systemColor(int(v & 0xFF));
    return fromBgr(quint32(v & 0xFFFFFF));
}

} // namespace

QColor TemplateColor::systemColor(int index)
{
    // The colours of a stock Windows desktop, which is what the templates were drawn on.
    static const quint32 rgb[31] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    // The low byte can reach 255, so indexes 31 to 255 fall back to black.
    if (index < 0 || index > 30)
        return QColor(Qt::black);
    return QColor(QRgb(rgb[index]));
}

QColor TemplateColor::parse(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    bool good = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        // Only the low 32 bits are kept; "$80000005" has the sign bit set and becomes -2147483643,
        // which decode() sends to system entry 5.
        v = qint64(t.mid(1).toULongLong(&good, 16) & 0xFFFFFFFFull);
        if (good && (v & 0x80000000))
            v -= 0x100000000LL; // the same signed value a decimal file would carry
    } else if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        // Names match in any case, e.g. "clRed" and "CLRED" alike; an unknown name sets ok to
        // false.
        const auto it = namedColors().constFind(t.toLower());
        good = it != namedColors().constEnd();
        if (good)
            v = it.value();
    } else {
        v = t.toLongLong(&good);
        // Values outside the signed 32-bit minimum and unsigned 32-bit maximum fail, e.g.
        // "4294967296" fails, while "4294967295" passes and decode() maps its top byte 0xFF to
        // system index 255, that is black.
        good = good && v >= -2147483648LL && v <= 4294967295LL;
    }
    if (ok)
        *ok = good;
    // A failed parse returns an invalid QColor, as clNone does, so only ok tells them apart.
    return good ? decode(v) : QColor();
}

qint64 TemplateColor::toTemplate(const QColor &color)
{
    // A fully transparent colour is written as kNone; otherwise alpha is dropped and red goes to
    // the low byte, so opaque red writes 255, which parse() reads back as red.
    if (!color.isValid() || color.alpha() == 0)
        return kNone;
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
