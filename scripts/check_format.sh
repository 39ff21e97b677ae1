#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes
# of it under the project's .clang-format; prints the files that do.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
format="${CLANG_FORMAT:-clang-format}"
cd "$root"
"$format" --version >/dev/null
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz runner tools -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
fi
# One run over all files; each difference is reported as "FILE:LINE:COL: error".
mapfile -t unformatted < <("$format" --dry-run --Werror "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if ((${#unformatted[@]} > 0)); then
  printf 'Not formatted (run: %s -i FILE):\n' "$format"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
