#!/usr/bin/env bash
# Fails when a comment names a source file that is not in the tree: such a
# comment sends the reader somewhere that no longer exists. Looks at the
# comments of the C++ sources (// and /* lines) and of the scripts and CMake
# files (# lines) for names ending in .cpp, .h, .c or .sh; a name with a
# folder must exist as written (from the top or from the commenting file's
# folder), a bare name somewhere in the tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A paths=() bases=()
while IFS= read -r f; do
  paths["$f"]=1
  bases["${f##*/}"]=1
done < <(git ls-files)

# "file:line:comment text" for every comment that holds a source-file name.
comments() {
  git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 grep -n -o -E '(//|/\*|^ *\*).*' /dev/null || true
  git ls-files -z -- '*.sh' '*CMakeLists.txt' '.ci/*' | xargs -0 grep -n -o -E '(^|[[:space:]])#.*' /dev/null || true
}

status=0
name_re='[A-Za-z0-9_][A-Za-z0-9_./-]*\.(cpp|h|c|sh)'
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  text="${rest#*:}"
  while [[ $text =~ $name_re ]]; do
    name="${BASH_REMATCH[0]}"
    text="${text#*"$name"}"
    # A name followed by more letters (".hpp", ".cmake") is another kind of file.
    [[ $text =~ ^[A-Za-z0-9_] ]] && continue
    name="${name#./}"
    if [[ $name == */* ]]; then
      [[ -n ${paths[$name]:-} || -n ${paths["${file%/*}/$name"]:-} ]] && continue
    else
      [[ -n ${bases[$name]:-} ]] && continue
    fi
    echo "$file:$line: names $name, which is not in the tree"
    status=1
  done
done < <(comments | grep -E "$name_re")

[[ $status -eq 0 ]] && echo "Every source file a comment names is in the tree."
exit $status
