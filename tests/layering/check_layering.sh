#!/usr/bin/env bash
# Fails when a source file includes a header of a library above its own (allowed.txt says what
# each folder may include), or a header named *_internal.h from outside that header's folder.
# Usage: check_layering.sh SOURCE_ROOT
set -euo pipefail
root=${1:?source root}
table="$(dirname "$0")/allowed.txt"
status=0

# The rule of the longest folder in the table that holds the file.
rule_for() {
    local file=$1 best="" allowed="" folder rest
    while read -r folder rest; do
        [[ -z $folder || $folder == \#* ]] && continue
        if [[ $file == "$folder"/* && ${#folder} -gt ${#best} ]]; then
            best=$folder
            allowed=$rest
        fi
    done <"$table"
    echo "$allowed"
}

cd "$root"
while IFS= read -r file; do
    allowed=$(rule_for "$file")
    [[ -z $allowed ]] && continue
    while IFS= read -r include; do
        [[ $include != */* ]] && continue # a file beside the includer
        if [[ $include == *_internal.h && $file != "${include%/*}"/* ]]; then
            echo "$file includes \"$include\", which is private to ${include%/*}/"
            status=1
            continue
        fi
        ok=0
        for prefix in $allowed; do
            if [[ $include == "$prefix" || $include == "$prefix"/* ]]; then
                ok=1
                break
            fi
        done
        if ((!ok)); then
            echo "$file includes \"$include\", which its layer may not see"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##' | sort)
exit $status
