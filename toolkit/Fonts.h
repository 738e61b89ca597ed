#pragma once
// The font families the stored layouts name ("Arial", "MS Sans Serif",
// "Small Fonts"), resolved once to the families that show for them.

#include <QFont>
#include <QString>

// The family that shows for a family name: the name itself when fontconfig's
// first match for it is a font of that family (installed), otherwise the
// family of that match. It is the family Qt falls back to for a missing name,
// but Qt finds it by sorting every installed font (FcFontSort) for each font
// naming a missing family, and again for a substitute given with
// QFont::insertSubstitution; a font naming the installed family is found at
// once. Asked of fontconfig once per name and style hint (the hint's generic
// family, such as "sans-serif", takes part as in Qt's own search).
QString InstalledFontFamily(const QString& family, QFont::StyleHint hint = QFont::AnyStyle);
