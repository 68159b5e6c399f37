// The JSON grammar of RFC 8259, strictly, for the beams velbo-calc reads.
//
// A parser that takes more than the grammar reads a mistyped number as some
// other number: ".5" or "5." pass elsewhere for 0.5 and 5, a tab inside a
// text is kept as typed, "\x" becomes "x".  Every departure from the grammar
// is refused here instead, naming the first byte where the text leaves it:
// a number with a leading "." or "+", leading zeros, a "." or an exponent
// without digits, hex, NaN or Infinity; a comma before a closing bracket;
// comments; a name without quotes; a control character inside a text; an
// escape that is not one of JSON's; white space other than space, tab, line
// feed and carriage return; bytes that are not UTF-8; anything after the
// document.  Beyond the grammar, an escaped UTF-16 surrogate without its
// pair is refused too: it stands for no character.  A byte-order mark at
// the start is skipped, as RFC 8259 allows.  Nesting costs no stack.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace velbo {

struct JsonGrammarError
{
    qsizetype offset = 0; // of the first byte that departs from the grammar
    QString reason;       // Italian, without the place
};

std::optional<JsonGrammarError> jsonGrammarError(QByteArrayView text);

} // namespace velbo
