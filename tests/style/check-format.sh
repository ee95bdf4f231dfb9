#!/usr/bin/env bash
# Fails when a C++ source of the tree (every tracked .h, .cpp and .inc file) differs from what
# clang-format-14 makes of it under the root's .clang-format, naming the files that drift. A
# machine without clang-format-14 fails too: a check that cannot run must not pass.
#   check-format.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: check-format.sh SOURCE_ROOT}
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "style: $formatter is not installed; it is listed in scripts/packages.txt" >&2
  exit 1
fi
cd "$root"

# The tracked sources (a clone's build folders are never tracked); outside a git checkout every
# source below the root but the build folders.
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' file; do
    [ -f "$file" ] && files+=("$file")
  done < <(git ls-files -z -- '*.h' '*.cpp' '*.inc')
else
  while IFS= read -r -d '' file; do
    files+=("${file#./}")
  done < <(find . \( -name .git -o -name build -o -name 'build-*' \) -prune -o -type f \
             \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0)
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "style: no C++ sources found under $root" >&2
  exit 1
fi

report=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 64 -P 4 "$formatter" --dry-run -Werror --style=file 2>&1 >/dev/null || true)
drifting=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
  sort -u)
if [ -n "$drifting" ] || printf '%s\n' "$report" | grep -q 'error'; then
  echo "style: these files differ from $formatter's layout (run: $formatter -i FILE...):" >&2
  if [ -n "$drifting" ]; then printf '%s\n' "$drifting" | sed 's/^/  /' >&2; else printf '%s\n' "$report" >&2; fi
  exit 1
fi
echo "style: ${#files[@]} C++ sources follow .clang-format"
