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
# A unit costs a few processes besides the compiler's: the launcher starts as
# few as it can (bash builtins and expansions in place of small tools).
if [[ "${BASH_SOURCE[0]}" == /*/cmake/HeaderCheckCompile.sh ]]; then
    root="${BASH_SOURCE[0]%/cmake/HeaderCheckCompile.sh}"
else
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fi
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

# hash_of <variable> <text>: sets the variable to the SHA-256 (64 hex
# digits) of the text followed by a newline.
hash_of() {
    local sum
    sum=$(sha256sum <<<"$2")
    printf -v "$1" '%s' "${sum:0:64}"
}

# The unit's entry: its compiler, flags and text. The compiler stands by the
# size and time of its resolved program file, as a compiler cache checks it
# (running it for its version cost a third of an unparsed unit's time).
if [[ "$1" == */* ]]; then
    compiler="$1"
else
    compiler="$(type -P "$1")"
fi
compiler="$(readlink -f "$compiler")"
compiler_stat="$(stat -c '%n %s %Y' "$compiler")"
IFS= read -r -d '' source_text <"$source" || true
printf -v unit_text '%s\n' "${flags[@]}" "$compiler_stat"
# The unit's text ends with a newline, which the hash adds back.
unit=""
hash_of unit "$unit_text${source_text%$'\n'}"
unit_entry="$cache/units/${unit:0:2}/${unit:2}"

# The files a unit read (the source folder's own as relative paths), one a
# line, and a hash of their contents.
read_files() {
    local - text
    set -f
    IFS= read -r -d '' text <"$1" || true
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
# files_hash <entry>: sets result; fails when a listed file cannot be read.
result=""
files_hash() {
    local files=() sums
    mapfile -t files <"$1"
    sums="$(cd "$root" && sha256sum "${files[@]}" 2>/dev/null)" || return 1
    hash_of result "$unit"$'\n'"$sums"
}

if [[ -f "$unit_entry" ]] && files_hash "$unit_entry" && [[ -e "$cache/passed/${result:0:2}/${result:2}" ]]; then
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
[[ -d "${unit_entry%/*}" ]] || mkdir -p "${unit_entry%/*}"
read_files "$depfile" >"$unit_entry.$$"
mv -f "$unit_entry.$$" "$unit_entry"
if files_hash "$unit_entry"; then
    [[ -d "$cache/passed/${result:0:2}" ]] || mkdir -p "$cache/passed/${result:0:2}"
    : >"$cache/passed/${result:0:2}/${result:2}"
fi
