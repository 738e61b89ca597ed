#!/usr/bin/env bash
# Fails, naming each file, when clang-format (with the repository's
# .clang-format) would change a C++ source file. Exit 77 (a skip for CTest)
# when clang-format is not installed; ./test.sh installs it.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo" || exit 2

if ! command -v clang-format >/dev/null; then
    echo "SKIPPED: clang-format not installed"
    exit 77
fi

mapfile -d '' files < <(find app bench design engine fuzz inspector palette resources tests toolkit \
    \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "FAILED: no C++ sources found under $repo"; exit 1; }

# --dry-run --Werror reports every place it would change as FILE:LINE:COL: ...
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1 >/dev/null)
status=$?
mapfile -t unformatted < <(sed -n 's/^\([^:]*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "FAILED: clang-format would change these files (run clang-format -i on them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
if [ $status -ne 0 ]; then
    echo "FAILED: clang-format could not check the sources:"
    sort -u <<<"$report" | head -n 20
    exit 1
fi
echo "${#files[@]} C++ files are formatted as clang-format $(clang-format --version | grep -o '[0-9][0-9.]*' | head -n1) wants."
