#pragma once
// The font families the stored layouts name ("Arial", "MS Sans Serif",
// "Small Fonts"), resolved once to the families that show for them, and the
// search for a smaller size where text must fit a fixed space.

#include <QFont>
#include <QString>

#include <functional>

// The family that shows for a family name, as the system matches it
// (SystemFontFamily in toolkit/platform/Platform.h): the name itself when
// it is installed, otherwise the family the system matches first for it,
// which is the one Qt falls back to, found here once per name and style
// hint instead of at every font that names the family.
QString InstalledFontFamily(const QString& family, QFont::StyleHint hint = QFont::AnyStyle);

// The largest pixel size up to pixels (the size in use) for which fits
// holds, 6 at the least (smaller is not legible). Every size tried loads a
// font engine, so the search starts at guess and steps from there, one size
// at a time.
int FittingPixelSize(int pixels, int guess, const std::function<bool(int)>& fits);
