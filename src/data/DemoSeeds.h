#pragma once

#include <cstddef>

// The word lists and registers the demo data is drawn from, kept as plain C strings so
// that nothing is built before the demo data needs it.
namespace DemoSeeds {

template <typename T>
struct Span
{
    const T *items;
    std::size_t count;
    const T *begin() const { return items; }
    const T *end() const { return items + count; }
    const T &operator[](std::size_t i) const { return items[i]; }
    int size() const { return int(count); }
};
using Words = Span<const char *>;

struct SchoolSeed
{
    char cod;
    const char *nome;
    const char *tipo;
    const char *uff;
    const char *comune;
    const char *typeCode; // letters 3-4 of the ministry code, which the mailbox is named after
};

struct ClassSeed
{
    const char *sidi;
    char gra; // '1' lower secondary, '2' upper secondary, 'T' across levels
    const char *den;
};

Words surnames();
Words maleNames();
Words femaleNames();
Words maleSecondNames();   // second given names ("ANNA MARIA", "GIOVANNI MARIA")
Words femaleSecondNames();
Words streets();
Words notes();
Words emailDomains();
Span<int> emailDomainWeights(); // one per domain
Words mobilePrefixes();
Words foreignStates();     // the usual emigration countries
Words sardinia();          // the other Sardinian provinces, old and new sigle alike
// In the order the secretariat would meet them: the big comprehensive institutes and the
// town's high schools first, so that a small demo still has both kinds.
Span<SchoolSeed> schools();
// The classes the members mostly teach come first, so that a small demo still covers every level.
Span<ClassSeed> classes();
// Foreign-language classes exist for every language: AA24/AA25/BA02 French, AB.. English, and so on.
Words languages();

} // namespace DemoSeeds
