#pragma once
// The case rules of the user's locale for letters beyond ASCII, as the C
// library of the system keeps them: the engine's one piece that differs
// between systems, with a side per system (posix/, windows/) chosen by the
// build.

// The lower case of a code point beyond ASCII by those rules; the code point
// itself where they have none for it.
char32_t FoldBeyondAscii(char32_t c);
