/*
 * Splits memo text into display lines using floating-point font metrics. breakLines first cuts the
 * text at every CR, LF or CRLF. When wrapping is off or the width is at most 1 it returns those
 * paragraphs unchanged. Otherwise it hands each paragraph to wrapParagraph, which packs
 * space-separated words greedily and uses fittingPrefix to cut any word that alone is wider than
 * the memo.
 */
#include "reports/TextMeasurer.h"

#include <QFontMetricsF>
#include <QRegularExpression>

namespace {

// The longest prefix of `word` that fits, at least one character so the loop advances.
int fittingPrefix(const QFontMetricsF &fm, const QString &word, double width)
{
    // This is a binary search over prefix lengths 1..size, with mid rounded up so that setting lo
    // = mid always moves forward. If only "abc" of "abcd" fits, it tries 3 (fits), then 4 (does
    // not fit), and returns 3. It returns 1 even when one character is too wide, so the caller's
    // loop still shortens the word.
    int lo = 1;
    int hi = int(word.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(word.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void wrapParagraph(const QFontMetricsF &fm, const QString &para, double width, QStringList &out)
{
    // An empty paragraph is kept as an empty line, so blank lines in the text still take up a
    // line.
    if (para.isEmpty() || fm.horizontalAdvance(para) <= width) {
        out << para;
        return;
    }
    // Splitting on single spaces keeps empty words for runs of spaces, so double spaces survive
    // inside a line.
    const QStringList words = para.split(QLatin1Char(' '));
    QString line;
    for (QString word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(candidate) <= width) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty()) {
            out << line;
            line.clear();
        }
        // A word wider than the memo is cut where it must.
        while (!word.isEmpty() && fm.horizontalAdvance(word) > width) {
            const int n = fittingPrefix(fm, word, width);
            out << word.left(n);
            word = word.mid(n);
        }
        // The remainder fits the width, so it starts the next line and the next word is tried
        // against it.
        line = word;
    }
    out << line;
}

} // namespace

QStringList TextMeasurer::breakLines(const QString &text, const QFont &font, double width, bool wordWrap)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // The split happens only when a break is present. The alternation tries CRLF first, so CRLF
    // counts as one break, not two.
    const QStringList paragraphs = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        ? text.split(breaks)
        : QStringList{text};
    // A width of 1 px or less is treated as unknown, and the text is not wrapped.
    if (!wordWrap || width <= 1)
        return paragraphs;
    const QFontMetricsF fm(font);
    QStringList out;
    for (const QString &p : paragraphs)
        wrapParagraph(fm, p, width, out);
    return out;
}

double TextMeasurer::widthOf(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}
