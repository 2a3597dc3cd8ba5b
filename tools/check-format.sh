#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what the root .clang-format makes of it,
# and names each such file. Fix them with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find src tests bench tools -name '*.cpp' -o -name '*.h' -o -name '*.hpp')
fi
# One clang-format for the whole tree: it names each file it would change.
mapfile -t bad < <(clang-format --style=file --dry-run "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted by .clang-format (${#bad[@]} of ${#files[@]} files):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "Fix with: clang-format -i ${bad[*]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files match .clang-format"
