#!/usr/bin/env bash
# Compiler launcher of the header check: its units only have to parse, so the
# compiler runs with -fsyntax-only (no code generation, about a quarter less
# time per header). The compiler still writes the dependency file; the object
# file the build expects is an empty stamp written on success.
#
# A unit that parsed once is remembered, as a compiler cache would, so that a
# fresh tree or a clone in another folder parses only what changed: an entry
# per unit and flags lists the files the unit read, and a unit whose compiler,
# flags and files are all as they were when it parsed is not parsed again
# (its dependency file is written from the list). The entries live under
# DEROZ_HEADER_CHECK_CACHE (default: the user's cache folder);
# DEROZ_HEADER_CHECK_CACHE=off parses every unit.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${DEROZ_HEADER_CHECK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/deroz-header-check}"

output=""
source=""
depfile=""
previous=""
flags=()
for argument in "$@"; do
    case "$previous" in
    -o) output="$argument" ;;
    -c) source="$argument" ;;
    -MF) depfile="$argument" ;;
    -MT) ;;
    *)
        case "$argument" in
        -o | -c | -MT | -MF) ;;
        *) flags+=("${argument//"$root"/.}") ;;
        esac
        ;;
    esac
    previous="$argument"
done

stamp() {
    if [[ -n "$output" ]]; then
        : >"$output"
    fi
}

if [[ "$cache" == "off" || -z "$output" || -z "$source" || -z "$depfile" ]]; then
    "$@" -fsyntax-only
    stamp
    exit 0
fi

hash() { sha256sum | cut -c1-64; }

# The unit's entry: its compiler, flags and text. The compiler stands by the
# size and time of its resolved program file, as a compiler cache checks it
# (running it for its version cost a third of an unparsed unit's time).
compiler="$(type -P "$1")"
compiler="$(readlink -f "$compiler")"
unit=$( {
    printf '%s\n' "${flags[@]}"
    stat -c '%n %s %Y' "$compiler"
    cat "$source"
} | hash)
unit_entry="$cache/units/${unit:0:2}/${unit:2}"

# The files a unit read (the source folder's own as relative paths), one a
# line, and a hash of their contents.
read_files() {
    local - text
    set -f
    text="$(<"$1")"
    text="${text//\\$'\n'/ }"
    text="${text#*: }"
    local file
    for file in $text; do
        [[ "$file" == "$source" ]] && continue
        if [[ "$file" == "$root/"* ]]; then
            file=".${file#"$root"}"
        fi
        printf '%s\n' "$file"
    done
}
files_hash() {
    local files=()
    mapfile -t files <"$1"
    { printf '%s\n' "$unit"; (cd "$root" && sha256sum "${files[@]}"); } | hash
}

if [[ -f "$unit_entry" ]] && result=$(files_hash "$unit_entry" 2>/dev/null) && [[ -e "$cache/passed/${result:0:2}/${result:2}" ]]; then
    {
        printf '%s:' "$output"
        while read -r file; do
            [[ "$file" == ./* ]] && file="$root/${file#./}"
            printf ' \\\n %s' "$file"
        done <"$unit_entry"
        printf '\n'
    } >"$depfile"
    stamp
    exit 0
fi

"$@" -fsyntax-only
stamp
mkdir -p "$(dirname "$unit_entry")"
read_files "$depfile" >"$unit_entry.$$"
mv -f "$unit_entry.$$" "$unit_entry"
if result=$(files_hash "$unit_entry" 2>/dev/null); then
    mkdir -p "$cache/passed/${result:0:2}"
    : >"$cache/passed/${result:0:2}/${result:2}"
fi
