#!/usr/bin/env bash
# The Windows packages as a user meets them, under Wine:
#   tests/windows/installer.sh ombrel-VERSION-win64.msi ombrel-VERSION-win64.zip
# In a fresh Wine prefix (removed at the end) on a private X screen with a
# window manager:
# - `msiexec /i PACKAGE /qn` installs the program, its DLLs and plugins and the
#   sample pictures in Program Files\Ombrel (the same files as the zip), a
#   Start menu shortcut that starts it there, and an Add/Remove Programs entry;
# - the installed program carries the version information Explorer shows;
# - started as the shortcut starts it, it shows its window "Ombrel" and ends
#   with exit code 0 when that window is closed;
# - it does the whole job under tests/windows/e2e.sh, on its own files alone;
# - `msiexec /x PACKAGE /qn` removes the folder, the shortcut and the entry;
# - the zip, unpacked into a folder with non-ASCII characters in its path,
#   runs from there the same way.
# Exit 0 when all of that holds, 1 otherwise, saying what failed.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -f "$1" ] || [ ! -f "$2" ]; then
    echo "usage: $0 PACKAGE.msi PACKAGE.zip" >&2
    exit 2
fi
msi=$(realpath "$1")
zip=$(realpath "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)
version=$(basename "$msi" | sed -n 's/^ombrel-\(.*\)-win64\.msi$/\1/p')
if [ -z "$version" ]; then
    echo "FAILED: $(basename "$msi") is not named ombrel-VERSION-win64.msi"
    exit 1
fi

# Every Wine start of ours goes through this (why: the script itself).
loader=$repo/scripts/windows/loader.sh
missing=()
"$loader" --path >/dev/null 2>&1 || missing+=(wine)
for tool in wineserver Xvfb openbox xdotool wmctrl xprop unzip x86_64-w64-mingw32-windres; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAILED: missing ${missing[*]} (Debian: wine64 xvfb openbox xdotool wmctrl x11-utils unzip binutils-mingw-w64-x86-64)"
    exit 1
fi

. "$repo/tests/support/xsession.sh"
xsession_workdir windows-installer
failures=0
bad() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
# Stops the test: what follows depends on what failed.
fatal() {
    bad "$@"
    exit 1
}

# A Wine prefix of its own, which nothing has been installed into, and no
# way for the developer's Qt to be found instead of the shipped one.
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko dialogs; no menu entries and file types written into the
# home folder for what gets installed.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM QT_QPA_PLATFORM_PLUGIN_PATH
# Wine turns Unix file names into Windows ones with the locale's encoding.
export LC_ALL=C.UTF-8
wine_cleanup() {
    # Everything is tried, whatever fails.
    set +e
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
    wineserver -k 2>/dev/null || true
    xsession_cleanup
}
trap wine_cleanup EXIT

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

xsession_start_xvfb "$work" || fatal "Xvfb did not start: $(cat "$work/xvfb.log")"
xsession_start_openbox "$work" || fatal "openbox did not start: $(cat "$work/openbox.log")"
"$loader" wineboot --init >"$work/wineboot.log" 2>&1 || fatal "wineboot: $(cat "$work/wineboot.log")"
wineserver --wait || true

# run_editor LABEL FOLDER: starts ombrel.exe in FOLDER (its current folder),
# waits for its control window "Ombrel" and its palette (a message box could
# be titled "Ombrel" too), closes the control window as a user does (the
# window manager's close) and requires exit code 0.
run_editor() {
    local label=$1 folder=$2 id
    (cd "$folder" && exec "$loader" ombrel.exe) >"$work/$label.log" 2>&1 &
    app_pid=$!
    if ! id=$(xsession_window_id Ombrel) || ! xsession_window_id 'Torvane - Pallette' >/dev/null; then
        bad "$label: the editor's windows did not appear; it printed:"
        cat "$work/$label.log"
        return
    fi
    wmctrl -i -c "$id" || bad "$label: wmctrl could not close the window"
    if ! xsession_wait_exit 60; then
        bad "$label: the editor still runs a minute after its window was closed"
        return
    fi
    [ "$app_code" -eq 0 ] || bad "$label: the editor ended with exit code $app_code"
}

# The files the editor cannot run or show its pictures without.
required=(ombrel.exe qt.conf Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll
    libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll Icons/Function.bmp
    Icons/Pipes.bmp Icons/Views.bmp)
# check_files LABEL FOLDER: the required files are there, nothing for tests.
check_files() {
    local label=$1 folder=$2 file
    for file in "${required[@]}"; do
        [ -f "$folder/$file" ] || bad "$label: no $file"
    done
    [ ! -e "$folder/Qt6Test.dll" ] || bad "$label: ships Qt6Test.dll"
}

# --- Installer ---------------------------------------------------------------

echo "-- msiexec /i $(basename "$msi") /qn"
code=0
"$loader" msiexec /i "$(windows_path "$msi")" /qn /l*v "$(windows_path "$work/install.log")" \
    >/dev/null 2>&1 || code=$?
[ "$code" -eq 0 ] || fatal "msiexec /i ended with $code; see the log: $(tail -n 20 "$work/install.log")"

installed="$WINEPREFIX/drive_c/Program Files/Ombrel"
[ -d "$installed" ] || fatal "nothing in Program Files\\Ombrel"
check_files installer "$installed"
# The installer and the zip ship the same files.
diff <(cd "$installed" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) \
    <(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort) >"$work/files.diff" ||
    bad "the installer's files (<) differ from the zip's (>): $(cat "$work/files.diff")"

# Explorer's Details tab: the version information, read back from the
# installed program's resources.
x86_64-w64-mingw32-windres -i "$installed/ombrel.exe" -O rc >"$work/resources.rc" 2>&1 ||
    bad "the program's resources cannot be read: $(cat "$work/resources.rc")"
while IFS='|' read -r key value; do
    grep -qF "VALUE \"$key\", \"$value\"" "$work/resources.rc" ||
        bad "the program's $key is not \"$value\""
done <<EOF
ProductName|Ombrel
FileDescription|Ombrel simulation model editor
CompanyName|Ombrel developers
OriginalFilename|ombrel.exe
FileVersion|$version
ProductVersion|$version
EOF
# The icon: one group holding 16 and 256 pixel pictures (the group lists
# width and height as octal escapes; 256 is written as 0).
grep -q 'RT_GROUP_ICON' "$work/resources.rc" || bad "the program has no icon"
grep -qF '"\020\020\000\000"' "$work/resources.rc" || bad "the program's icon has no 16 x 16 picture"
grep -qF '"\000\000\000\000"' "$work/resources.rc" || bad "the program's icon has no 256 x 256 picture"

# Wine's installer puts a per-machine package's shortcuts in the user's Start
# menu; Windows puts them in the one shared by all users.
menus=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs)
shortcut=""
for menu in "${menus[@]}"; do
    [ -f "$menu/Ombrel.lnk" ] && shortcut=$menu/Ombrel.lnk
done
[ -n "$shortcut" ] || bad "no Start menu shortcut Ombrel.lnk"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# entries: the Add/Remove Programs entries, as "NAME VERSION" lines; kept in
# a variable for grep, since grep -q stopping early would break the pipe.
entries() {
    "$loader" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk '
        function show() { if (name != "") print name, version; name = version = "" }
        /^HKEY_/ { show() }
        $1 == "DisplayName" { name = $0; sub(/.*REG_SZ +/, "", name) }
        $1 == "DisplayVersion" { version = $0; sub(/.*REG_SZ +/, "", version) }
        END { show() }'
}
listed=$(entries) || bad "the uninstall entries cannot be read from the registry"
grep -qx "Ombrel $version" <<<"$listed" || bad "Add/Remove Programs lists no Ombrel $version"

# lnk_field FILE FIELD: from a shell link (MS-SHLLINK), the target's path
# (target) or the working folder (folder); ASCII only, as the paths here are.
lnk_field() {
    local -a b
    mapfile -t b < <(od -An -v -t u1 "$1" | tr -s ' ' '\n' | grep .)
    u16() { echo $((b[$1] | b[$1 + 1] << 8)); }
    u32() { echo $((b[$1] | b[$1 + 1] << 8 | b[$1 + 2] << 16 | b[$1 + 3] << 24)); }
    local flags at=76 info base i n unit text=""
    flags=$(u32 20)
    ((flags & 1)) && at=$((at + 2 + $(u16 $at)))
    if [ "$2" = target ]; then
        ((flags & 2)) || return 0
        # LinkInfo: the local base path, an ANSI string.
        info=$at
        base=$((info + $(u32 $((info + 16)))))
        for ((i = base; b[i] != 0; i++)); do text+=$(printf '%b' "\\0$(printf %03o "${b[i]}")"); done
        echo "$text"
        return 0
    fi
    ((flags & 2)) && at=$((at + $(u32 $at)))
    # The strings that follow, as many as the flags say: name, relative path,
    # working folder; each a count of UTF-16 units, then the units.
    local flag
    for flag in 4 8 16; do
        ((flags & flag)) || continue
        n=$(u16 $at)
        at=$((at + 2))
        if [ "$flag" -eq 16 ]; then
            # Wine counts a closing NUL too.
            for ((i = 0; i < n; i++)); do
                unit=$(u16 $((at + 2 * i)))
                [ "$unit" -ne 0 ] || break
                text+=$(printf '%b' "\\0$(printf %03o "$unit")")
            done
            echo "$text"
            return 0
        fi
        at=$((at + 2 * n))
    done
}

if [ -n "$shortcut" ]; then
    target=$(lnk_field "$shortcut" target)
    folder=$(lnk_field "$shortcut" folder)
    [ "$target" = 'C:\Program Files\Ombrel\ombrel.exe' ] ||
        bad "the shortcut starts \"$target\", not C:\\Program Files\\Ombrel\\ombrel.exe"
    [ "${folder%\\}" = 'C:\Program Files\Ombrel' ] ||
        bad "the shortcut starts the editor in \"$folder\", not in C:\\Program Files\\Ombrel (where Icons is)"
fi

echo "-- the installed editor, started in its folder"
run_editor installed "$installed"
# The whole job with the installed files alone, on a screen and in a prefix
# of its own: the block edge to edge, placing, editing, the error box.
echo "-- the installed editor, end to end"
env -u WINEPREFIX -u DISPLAY "$repo/tests/windows/e2e.sh" "$installed/ombrel.exe" >"$work/e2e.log" 2>&1 ||
    bad "the installed editor fails its end-to-end run: $(cat "$work/e2e.log")"

echo "-- msiexec /x $(basename "$msi") /qn"
code=0
"$loader" msiexec /x "$(windows_path "$msi")" /qn /l*v "$(windows_path "$work/uninstall.log")" \
    >/dev/null 2>&1 || code=$?
[ "$code" -eq 0 ] || bad "msiexec /x ended with $code; see the log: $(tail -n 20 "$work/uninstall.log")"
[ ! -e "$installed" ] || bad "Program Files\\Ombrel is still there: $(find "$installed" | head -n 5)"
[ -z "$shortcut" ] || [ ! -e "$shortcut" ] || bad "the Start menu shortcut is still there"
listed=$(entries) || bad "the uninstall entries cannot be read from the registry"
! grep -q '^Ombrel ' <<<"$listed" || bad "Add/Remove Programs still lists Ombrel"

# --- Zip ---------------------------------------------------------------------

echo "-- the zip, unpacked into a folder with non-ASCII characters"
unpacked="$work/Modèles Ünïcode/Ombrel"
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked" || fatal "unzip could not unpack $(basename "$zip")"
check_files zip "$unpacked"
run_editor zip "$unpacked"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "The installer and the zip work under Wine."
