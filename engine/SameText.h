#pragma once

#include <string_view>

// The two ways the program compares names while ignoring letter case.
// Both take UTF-8 (or arbitrary 8-bit) text and never throw.

// As the user's locale does it: ASCII letters and digits compare as plain
// case-insensitive equality; other letters are folded with towlower() under the
// process's LC_CTYPE. Text that is not valid UTF-8 is compared byte by byte with
// ASCII folding only. Used for property names and page names.
bool SameTextLocale(std::string_view a, std::string_view b);

// Ignores the case of A-Z/a-z only; every other byte must be equal.
// Used for sheet captions and component names.
bool SameTextAscii(std::string_view a, std::string_view b);
