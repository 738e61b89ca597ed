#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: scripts/windows/wineprefix.sh DIR.
# A new prefix takes some 15 seconds (wineboot); later calls return at once
# while the stamp matches this script.
set -euo pipefail
prefix=$1
stamp="$(cat "$0" "$(dirname "$0")/windows-fonts.conf" | sha1sum | cut -c1-12)"
[ -f "$prefix/.ombrel-stamp" ] && [ "$(cat "$prefix/.ombrel-stamp")" = "$stamp" ] && exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$prefix"
mkdir -p "$prefix"
export FONTCONFIG_FILE=$here/windows-fonts.conf
"$here/loader.sh" wineboot --init >/dev/null 2>&1

# The fonts the stored layouts name, as a Windows machine has them, as files
# in the Fonts folder, where both Windows' font mapper and Qt's offscreen
# platform (which reads that folder with FreeType) find them: the classic
# raster faces "MS Sans Serif" and "Small Fonts" (Wine's own), Tahoma, and
# the TrueType Arial, Microsoft Sans Serif and Times New Roman, for which
# Liberation Sans and Serif stand in (they share Arial's and Times New
# Roman's metrics), renamed; and Marlett, whose glyphs are the caption
# buttons of the frames Windows draws.
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
for face in ms_sans_serif.ttf small_fonts.ttf tahoma.ttf tahomabd.ttf marlett.ttf; do
    cp "/usr/share/wine/fonts/$face" "$fonts/"
done
regular=$(env -u FONTCONFIG_FILE fc-match -f '%{file}' 'Liberation Sans:style=Regular')
serif=$(env -u FONTCONFIG_FILE fc-match -f '%{file}' 'Liberation Serif:style=Regular')
bold=$(env -u FONTCONFIG_FILE fc-match -f '%{file}' 'Liberation Sans:style=Bold')
/usr/bin/python3 - "$fonts" "$regular" "$bold" "$serif" <<'PY'
import sys
from fontTools.ttLib import TTFont

folder, regular, bold, serif = sys.argv[1:]
for source, family, style, file in [
    (regular, "Arial", "Regular", "arial.ttf"),
    (bold, "Arial", "Bold", "arialbd.ttf"),
    (regular, "Microsoft Sans Serif", "Regular", "micross.ttf"),
    (serif, "Times New Roman", "Regular", "times.ttf"),
]:
    font = TTFont(source)
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (16, 17, 21, 22):
            names.removeNames(nameID=record.nameID)
    for platform, encoding, language in ((3, 1, 0x409), (1, 0, 0)):
        names.setName(family, 1, platform, encoding, language)
        names.setName(style, 2, platform, encoding, language)
        names.setName(f"{family} {style}" if style != "Regular" else family, 4, platform, encoding, language)
        names.setName((family + "-" + style).replace(" ", ""), 6, platform, encoding, language)
    font.save(f"{folder}/{file}")
PY
cat >"$prefix/ombrel-fonts.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]
"MS Sans Serif 8,10,12,14,18,24"="ms_sans_serif.ttf"
"Small Fonts"="small_fonts.ttf"
"Tahoma (TrueType)"="tahoma.ttf"
"Tahoma Bold (TrueType)"="tahomabd.ttf"
"Arial (TrueType)"="arial.ttf"
"Arial Bold (TrueType)"="arialbd.ttf"
"Microsoft Sans Serif (TrueType)"="micross.ttf"
"Times New Roman (TrueType)"="times.ttf"
"Marlett (TrueType)"="marlett.ttf"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"MS Shell Dlg"="Microsoft Sans Serif"
"MS Shell Dlg 2"="Tahoma"
"Helv"="MS Sans Serif"
"Helvetica"="Arial"

; Windows draws its windows' frames itself, and so does Wine when told to:
; left to the X window manager, the frames are the manager's, which the
; Windows program cannot see, so it cannot place its windows by them.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"
REG
"$here/loader.sh" regedit /S "$("$here/loader.sh" winepath -w "$prefix/ombrel-fonts.reg" 2>/dev/null)" >/dev/null 2>&1
wineserver --wait
echo "$stamp" >"$prefix/.ombrel-stamp"
