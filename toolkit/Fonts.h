#pragma once
// The font families the stored layouts name ("Arial", "MS Sans Serif",
// "Small Fonts"), resolved once to the families that show for them, and the
// search for a smaller size where text must fit a fixed space.

#include <QFont>
#include <QString>

#include <functional>

// The family that shows for a family name: the name itself when fontconfig's
// first match for it is a font of that family (installed), otherwise the
// family of that match. It is the family Qt falls back to for a missing name,
// but Qt finds it by sorting every installed font (FcFontSort) for each font
// naming a missing family, and again for a substitute given with
// QFont::insertSubstitution; a font naming the installed family is found at
// once. Asked of fontconfig once per name and style hint (the hint's generic
// family, such as "sans-serif", takes part as in Qt's own search).
QString InstalledFontFamily(const QString& family, QFont::StyleHint hint = QFont::AnyStyle);

// The largest pixel size up to pixels (the size in use) for which fits
// holds, 6 at the least (smaller is not legible). Every size tried loads a
// font engine, so the search starts at guess and steps from there, one size
// at a time.
int FittingPixelSize(int pixels, int guess, const std::function<bool(int)>& fits);
