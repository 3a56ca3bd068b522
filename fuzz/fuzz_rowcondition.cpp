// The row condition: parse a condition text, bind its fields, match a row, and check
// the answer against a plain table matcher for the LIKE terms.
//
// Input: the condition on the first line; each further line is one cell of the row, in
// the order COGN, NOME, SEDE, EMAIL; a missing line is a null cell.
#include "data/RowCondition.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const QStringList kFields{QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("SEDE"),
                          QStringLiteral("EMAIL")};

// Whether `text` matches `pattern`, by the table of every prefix pair of characters.
bool likeReference(const QList<uint> &text, const QList<uint> &pattern)
{
    const qsizetype n = text.size();
    std::vector<char> row(size_t(n) + 1, 0), next(size_t(n) + 1, 0);
    row[0] = 1;
    for (const uint c : pattern) {
        std::fill(next.begin(), next.end(), 0);
        for (qsizetype i = 0; i <= n; ++i) {
            if (c == '%')
                next[i] = row[i] || (i > 0 && next[i - 1]);
            else if (i > 0)
                next[i] = row[i - 1] && (c == '_' || c == text[i - 1]);
        }
        std::swap(row, next);
    }
    return row[n];
}

bool termReference(const RowCondition::Term &t, const std::string &v)
{
    switch (t.op) {
    case RowCondition::Term::Op::Equal:
        return v == t.value;
    case RowCondition::Term::Op::Prefix:
        return v.compare(0, t.value.size(), t.value) == 0 && v.size() >= t.value.size();
    case RowCondition::Term::Op::Like:
        return likeReference(QString::fromStdString(v).toUcs4(), QString::fromStdString(t.value).toUcs4());
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t nl = input.find('\n', from);
        lines.push_back(input.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos)
            break;
        from = nl + 1;
    }
    std::vector<std::optional<std::string>> cells(size_t(kFields.size()));
    for (size_t i = 1; i < lines.size() && i <= cells.size(); ++i)
        cells[i - 1] = lines[i];

    RowCondition condition;
    try {
        condition = RowCondition::parse(QString::fromUtf8(lines.front().data(), qsizetype(lines.front().size())));
        condition.bind([](const QString &f) { return int(kFields.indexOf(f)); });
    } catch (const ConditionError &) {
        return 0; // refused with a message: what the operator would see
    }
    const bool matched = condition.matches([&](int column) -> std::optional<std::string_view> {
        const auto &cell = cells.at(size_t(column));
        if (!cell)
            return std::nullopt;
        return std::string_view(*cell);
    });

    // The plain matcher reads characters, so it answers only for cells of whole UTF-8.
    bool expected = false;
    for (const RowCondition::Term &t : condition.terms()) {
        const auto &cell = cells.at(size_t(t.column));
        if (!cell || cell->empty())
            continue;
        if (QString::fromStdString(*cell).toStdString() != *cell)
            return 0;
        expected = expected || termReference(t, *cell);
    }
    if (matched != expected)
        abort();
    return 0;
}
