#pragma once

// Ends a command after the handler has already told the operator what went
// wrong: the program-wide error display lets it pass without a word.
struct SilentAbort
{
};
