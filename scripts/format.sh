#!/usr/bin/env bash
# Formats the C++ tree with .clang-format (`make format`), or with --check lists the files that
# differ and fails (CI). Files holding JavaScript inside C++ (EM_ASM, EM_JS) are left as written:
# clang-format would space the JavaScript apart.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'engine/*' 'services/*' 'game/*' 'app/*' 'tests/*' 'bench/*' 'fuzz/*' 'web/*' |
  grep -E '\.(h|cpp)$' | grep -v '^web/compat/' | xargs grep -L -E 'EM_ASM|EM_JS')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'format: %s differs from .clang-format\n' "${bad[@]}"
    echo "format: ${#bad[@]} file(s); run 'make format' and commit"
    exit 1
  fi
  echo "format: ${#files[@]} files as .clang-format has them"
else
  printf '%s\0' "${files[@]}" | xargs -0 clang-format -i
fi
