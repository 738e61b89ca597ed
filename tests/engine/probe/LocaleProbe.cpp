// A host program that links the engine alone: it looks names up in an
// element and reports what it found and its own locale before and after.
//
//   locale_probe [--setlocale NAME] STORED WANTED [STORED WANTED ...]
//
// prints "host <locale>", then per pair "found" or "missing" for a lookup of
// WANTED in an element holding one property named STORED, then "host
// <locale>" again; <locale> is what setlocale(LC_ALL, nullptr) reports.

#include "engine/IFEng.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    int next = 1;
    if (next + 1 < argc && std::strcmp(argv[next], "--setlocale") == 0) {
        std::setlocale(LC_ALL, argv[next + 1]);
        next += 2;
    }
    std::printf("host %s\n", std::setlocale(LC_ALL, nullptr));
    for (; next + 1 < argc; next += 2) {
        RvElement element;
        element.AddProperty(std::make_unique<RvProperty>(3, argv[next], "", true, true));
        std::printf("%s\n", element.FindProperty(argv[next + 1]) ? "found" : "missing");
    }
    std::printf("host %s\n", std::setlocale(LC_ALL, nullptr));
    return 0;
}
