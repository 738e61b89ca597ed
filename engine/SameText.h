#pragma once

#include <string_view>

// The two ways the program compares names while ignoring letter case.
// Both take UTF-8 (or arbitrary 8-bit) text, never throw and never allocate.

// As the user's locale does it: ASCII letters and digits compare as plain
// case-insensitive equality; other letters are folded by the case rules of the
// locale the environment names for character handling (LC_ALL, LC_CTYPE,
// LANG, as the C library reads them), or by those of C.UTF-8 where it names
// none that handles UTF-8. The rules are looked up once, on first use, whether
// or not the host program has called setlocale, and the host's own locale is
// neither read nor changed. Text that is not valid UTF-8 is compared byte by
// byte with ASCII folding only. Used for property names and page names.
bool SameTextLocale(std::string_view a, std::string_view b);

// Ignores the case of A-Z/a-z only; every other byte must be equal.
// Used for sheet captions and component names.
bool SameTextAscii(std::string_view a, std::string_view b);
