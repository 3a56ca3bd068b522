/*
 * Compiles a LIKE pattern into pieces of character keys split at each "%". It then matches a text
 * in steps: the first piece is placed at the start when anchored, each middle piece is found at
 * its earliest end, and the last piece must end with the text when anchored. Each character
 * becomes a 64-bit key of its UTF-8 bytes plus its byte length, so comparing two characters is one
 * integer test and "_" is the zero key.
 */
#include "data/LikePattern.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::string_view::npos;
// No character has this key: every real key carries its length in bits 32 and up.
constexpr std::uint64_t kAny = 0;

// The character that starts at byte `i`, as a key (its bytes and its length), and its
// length in bytes. A lead byte takes only the continuation bytes that really follow it,
// so broken UTF-8 still splits into characters and never swallows a "%" or "_".
inline std::uint64_t charAt(std::string_view s, std::size_t i, std::size_t *length)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. A stray continuation or invalid lead byte counts as one byte.
    const std::size_t expected = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    std::size_t n = 1;
    while (n < expected && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < n; ++k)
        key = (key << 8) | static_cast<unsigned char>(s[i + k]);
    *length = n;
    // E.g. "é" (C3 A9) gives 0xC3A9 with 2 in bits 32 and up. At most four bytes fill the low 32
    // bits, so the length never overlaps them and a one-byte key never equals a two-byte one.
    return key | (std::uint64_t(n) << 32);
}

} // namespace

LikePattern::LikePattern(std::string_view pattern)
{
    std::vector<std::uint64_t> chars;
    for (std::size_t i = 0; i < pattern.size();) {
        std::size_t length = 0;
        const std::uint64_t c = charAt(pattern, i, &length);
        // Testing the raw byte is enough: "%" and "_" are ASCII and never a continuation byte.
        // Consecutive "%" signs add no empty piece.
        if (pattern[i] == '%') {
            m_hasPercent = true;
            if (!chars.empty())
                m_pieces.push_back(makePiece(std::move(chars)));
            chars.clear();
        } else {
            chars.push_back(pattern[i] == '_' ? kAny : c);
        }
        i += length;
    }
    // Without "%" the whole pattern is one piece, possibly empty, that must cover the whole text;
    // an empty pattern matches only the empty text.
    if (!m_hasPercent) {
        m_pieces.push_back(makePiece(std::move(chars)));
        return;
    }
    if (!chars.empty())
        m_pieces.push_back(makePiece(std::move(chars)));
    // The pattern holds a "%" here, so it is non-empty and front() and back() are valid.
    m_anchoredStart = pattern.front() != '%';
    m_anchoredEnd = pattern.back() != '%';
}

LikePattern::Piece LikePattern::makePiece(std::vector<std::uint64_t> chars)
{
    Piece p;
    p.chars = std::move(chars);
    p.hasAny = std::find(p.chars.begin(), p.chars.end(), kAny) != p.chars.end();
    const int m = int(p.chars.size());
    if (!p.hasAny) {
        p.failure.assign(m, 0);
        // KMP prefix function: failure[q] is the length of the longest proper prefix of the piece
        // that is also a suffix of its first q + 1 characters.
        for (int q = 1, k = 0; q < m; ++q) {
            while (k > 0 && p.chars[q] != p.chars[k])
                k = p.failure[k - 1];
            if (p.chars[q] == p.chars[k])
                ++k;
            p.failure[q] = k;
        }
        return p;
    }
    // Bit j of word j / 64 stands for position j; e.g. a 70-character piece needs two words.
    p.words = (m + 63) / 64;
    for (std::uint64_t c : p.chars)
        if (c != kAny)
            p.keys.push_back(c);
    std::sort(p.keys.begin(), p.keys.end());
    p.keys.erase(std::unique(p.keys.begin(), p.keys.end()), p.keys.end());
    // One bit set per key, then the "_" positions, which every character fits.
    p.masks.assign((p.keys.size() + 1) * p.words, 0);
    std::uint64_t *any = p.masks.data() + p.keys.size() * p.words;
    for (int j = 0; j < m; ++j)
        if (p.chars[j] == kAny)
            any[j / 64] |= std::uint64_t(1) << (j % 64);
    // Each key's mask is the "_" positions plus the positions holding that key, so one lookup
    // gives every position the text character may fill.
    for (std::size_t k = 0; k < p.keys.size(); ++k) {
        std::uint64_t *mask = p.masks.data() + k * p.words;
        for (int w = 0; w < p.words; ++w)
            mask[w] = any[w];
        for (int j = 0; j < m; ++j)
            if (p.chars[j] == p.keys[k])
                mask[j / 64] |= std::uint64_t(1) << (j % 64);
    }
    return p;
}

bool LikePattern::matches(std::string_view text) const
{
    // Without "%", the single piece placed at 0 must end exactly at the end of the text.
    if (!m_hasPercent)
        return matchAt(m_pieces.front(), text, 0) == text.size();
    std::size_t at = 0;
    std::size_t first = 0;
    std::size_t last = m_pieces.size();
    if (m_anchoredStart) {
        at = matchAt(m_pieces.front(), text, 0);
        if (at == npos)
            return false;
        first = 1;
    }
    // A pattern that neither begins nor ends with "%" yet holds one has at least two pieces, so
    // the held-back last piece is never the first one already placed.
    if (m_anchoredEnd)
        --last;
    // Placing each piece at its earliest end leaves the most text for the pieces after it, so a
    // failure here means no placement works.
    for (std::size_t i = first; i < last; ++i) {
        at = find(m_pieces[i], text, at, false);
        if (at == npos)
            return false;
    }
    // The last piece is searched from `at`, so it cannot overlap the earlier pieces but may begin
    // anywhere after them.
    return !m_anchoredEnd || find(m_pieces.back(), text, at, true) != npos;
}

std::size_t LikePattern::matchAt(const Piece &piece, std::string_view text, std::size_t from)
{
    std::size_t i = from;
    for (std::uint64_t c : piece.chars) {
        // Running out of text before the piece does means the text does not go on with it.
        if (i >= text.size())
            return npos;
        std::size_t length = 0;
        const std::uint64_t t = charAt(text, i, &length);
        if (c != kAny && c != t)
            return npos;
        i += length;
    }
    return i;
}

std::size_t LikePattern::find(const Piece &piece, std::string_view text, std::size_t from, bool atEnd)
{
    return piece.hasAny ? findWithAny(piece, text, from, atEnd) : findLiteral(piece, text, from, atEnd);
}

std::size_t LikePattern::findLiteral(const Piece &piece, std::string_view text, std::size_t from, bool atEnd)
{
    const std::vector<std::uint64_t> &p = piece.chars;
    const std::size_t m = p.size();
    std::size_t q = 0; // characters of the piece matched so far
    for (std::size_t i = from; i < text.size();) {
        std::size_t length = 0;
        const std::uint64_t t = charAt(text, i, &length);
        i += length;
        // On a mismatch, fall back along the failure links instead of rereading text.
        while (q > 0 && p[q] != t)
            q = std::size_t(piece.failure[q - 1]);
        if (p[q] == t)
            ++q;
        if (q == m) {
            if (!atEnd || i == text.size())
                return i;
            // With atEnd, an occurrence that ends before the text does is treated as a partial
            // match, so overlapping later occurrences are still found.
            q = std::size_t(piece.failure[q - 1]);
        }
    }
    return npos;
}

std::size_t LikePattern::findWithAny(const Piece &piece, std::string_view text, std::size_t from, bool atEnd)
{
    const int words = piece.words;
    const std::size_t m = piece.chars.size();
    const std::uint64_t *any = piece.masks.data() + piece.keys.size() * std::size_t(words);
    // Bit j of the state: the first j + 1 characters of the piece end here.
    std::uint64_t single = 0;
    std::vector<std::uint64_t> many;
    // A piece of up to 64 characters keeps its state in one local word, with no allocation.
    std::uint64_t *state = &single;
    if (words > 1) {
        many.assign(std::size_t(words), 0);
        state = many.data();
    }
    // The bit of the piece's last position within its word: e.g. m = 70 gives bit 5 of word 1.
    const std::uint64_t last = std::uint64_t(1) << ((m - 1) % 64);
    for (std::size_t i = from; i < text.size();) {
        std::size_t length = 0;
        const std::uint64_t t = charAt(text, i, &length);
        i += length;
        const std::uint64_t *mask = any;
        // A character that is not in the piece is given only the "_" mask.
        const auto key = std::lower_bound(piece.keys.begin(), piece.keys.end(), t);
        if (key != piece.keys.end() && *key == t)
            mask = piece.masks.data() + std::size_t(key - piece.keys.begin()) * std::size_t(words);
        std::uint64_t carry = 1; // a new start at every character
        // The shift runs across the words, carrying each word's top bit into bit 0 of the next
        // word.
        for (int w = 0; w < words; ++w) {
            const std::uint64_t next = state[w] >> 63;
            state[w] = ((state[w] << 1) | carry) & mask[w];
            carry = next;
        }
        if ((state[(m - 1) / 64] & last) && (!atEnd || i == text.size()))
            return i;
    }
    return npos;
}
