/*
 * Remembers the system's family for each name and hint, and steps from a guessed pixel size to a
 * fitting one.
 */
#include "toolkit/Fonts.h"

#include "toolkit/platform/Platform.h"

#include <algorithm>
#include <map>
#include <utility>

QString InstalledFontFamily(const QString& family, QFont::StyleHint hint) {
    // The stored layouts name three families; each is resolved once a run.
    static std::map<std::pair<QString, QFont::StyleHint>, QString> resolved;
    const auto key = std::make_pair(family, hint);
    const auto found = resolved.find(key);
    if (found != resolved.end())
        return found->second;
    const QString shown = SystemFontFamily(family, hint);
    resolved.emplace(key, shown);
    return shown;
}

int FittingPixelSize(int pixels, int guess, const std::function<bool(int)>& fits) {
    constexpr int Smallest = 6;
    // Also keeps clamp's lower bound from exceeding its upper one.
    if (pixels <= Smallest)
        return pixels;
    int size = std::clamp(guess, Smallest, pixels);
    if (fits(size)) {
        while (size < pixels && fits(size + 1))
            ++size;
    } else {
        // With guess 9 and 7 the largest fit, 8 fails and 7 is returned; 6 is returned even if it
        // does not fit.
        while (size > Smallest && !fits(--size)) {
        }
    }
    return size;
}
