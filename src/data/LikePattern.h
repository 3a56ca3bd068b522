#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// An SQL LIKE pattern ("%" any run of characters, "_" exactly one character, every other
// character itself, case-sensitive) read once and then matched against many texts.
// Texts and patterns are UTF-8; "_" takes a whole character.
//
// The pieces between the "%" signs are placed one after the other, each as early as it
// fits, which is where a match must put them if there is one. A piece without "_" is
// found with a Knuth-Morris-Pratt automaton and one with "_" with a bit-parallel
// automaton, so a text is read once per piece and never backtracked over: time grows
// with the length of the text, not with the product of text and pattern.
class LikePattern
{
public:
    LikePattern() = default;
    explicit LikePattern(std::string_view pattern);

    bool matches(std::string_view text) const;

private:
    struct Piece
    {
        std::vector<std::uint64_t> chars; // kAny for "_"
        bool hasAny = false;
        std::vector<int> failure;         // without "_": Knuth-Morris-Pratt fall-backs
        int words = 0;                    // with "_": 64-bit words per bit set
        std::vector<std::uint64_t> keys;  // the literal characters, sorted
        std::vector<std::uint64_t> masks; // `words` words per key, then the "_" positions
    };

    static Piece makePiece(std::vector<std::uint64_t> chars);
    // Where a piece placed at `from` ends, or npos when the text does not go on with it.
    static std::size_t matchAt(const Piece &piece, std::string_view text, std::size_t from);
    // The end of the earliest occurrence at or after `from`; with `atEnd`, whether one
    // ends with the text (its end then, npos otherwise).
    static std::size_t find(const Piece &piece, std::string_view text, std::size_t from, bool atEnd);
    static std::size_t findLiteral(const Piece &piece, std::string_view text, std::size_t from, bool atEnd);
    static std::size_t findWithAny(const Piece &piece, std::string_view text, std::size_t from, bool atEnd);

    std::vector<Piece> m_pieces; // the non-empty pieces between the "%" signs
    bool m_hasPercent = false;
    bool m_anchoredStart = true; // the pattern does not begin with "%"
    bool m_anchoredEnd = true;   // the pattern does not end with "%"
};
