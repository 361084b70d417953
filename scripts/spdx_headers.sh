#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence tag on the first line (after a #! line) of every source
# file that lacks it; running it again changes nothing.
#   scripts/spdx_headers.sh           add the missing tags
#   scripts/spdx_headers.sh --check   only list the files without one; fails if any
set -euo pipefail
cd "$(dirname "$0")/.."

readonly TAG="SPDX-License-Identifier: GPL-3.0-or-later"
check=0
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

# The project's own files: what git tracks, or in an unpacked source tree
# everything outside the build folders.
list_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files
    else
        find . -path './build*' -prune -o -path './.git' -prune -o -type f -print | sed 's|^\./||'
    fi
}

# The comment a file takes its tag in; nothing for files that are not source.
comment_of() {
    case "$1" in
        *.cpp|*.cc|*.c|*.h|*.hpp) echo "//" ;;
        CMakeLists.txt|*/CMakeLists.txt|*.cmake|*.sh|*.py) echo "#" ;;
        *)
            # Scripts without a suffix, such as the CI's.
            if [ -f "$1" ] && head -n1 "$1" | grep -qE '^#!.*(sh|bash|python3?)$'; then
                echo "#"
            fi
            ;;
    esac
}

missing=0
while IFS= read -r file; do
    [ -f "$file" ] || continue
    comment=$(comment_of "$file")
    [ -n "$comment" ] || continue
    # The tag counts on the first line, or the second after a #! line.
    if head -n2 "$file" | grep -q "SPDX-License-Identifier:"; then
        continue
    fi
    missing=$((missing + 1))
    if [ "$check" -eq 1 ]; then
        echo "no licence tag: $file"
        continue
    fi
    tmp=$(mktemp)
    if head -n1 "$file" | grep -q '^#!'; then
        { head -n1 "$file"; echo "$comment $TAG"; tail -n +2 "$file"; } > "$tmp"
    else
        { echo "$comment $TAG"; cat "$file"; } > "$tmp"
    fi
    # Written through the file itself, so that its mode stays.
    cat "$tmp" > "$file"
    rm -f "$tmp"
done < <(list_files)

if [ "$check" -eq 1 ] && [ "$missing" -gt 0 ]; then
    echo "$missing files lack the licence tag; scripts/spdx_headers.sh adds it" >&2
    exit 1
fi
[ "$check" -eq 1 ] || echo "tagged $missing files"
