// The shortest text of a double that reads back to it, as std::to_chars
// writes it without a format (fixed or scientific, whichever is shorter),
// for the numbers of the results' JSON: hundreds of thousands of them in a
// long beam's results.
#pragma once

namespace velbo {

// Writes `value` at `out`, the very characters std::to_chars(out, out + 32,
// value) writes, and returns the end.  A finite value from 2^-13 to 2^53
// that is not a whole number is written here, several times faster; any
// other by std::to_chars itself.  `out` has room for 32 characters.
char *writeShortest(char *out, double value);

} // namespace velbo
