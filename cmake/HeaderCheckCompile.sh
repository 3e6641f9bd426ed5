#!/usr/bin/env bash
# Compiler launcher of the header check: its units only have to parse, so the
# compiler runs with -fsyntax-only (no code generation, about a quarter less
# time per header). The compiler still writes the dependency file; the object
# file the build expects is an empty stamp written on success.
set -euo pipefail
output=""
previous=""
for argument in "$@"; do
    if [[ "$previous" == "-o" ]]; then
        output="$argument"
    fi
    previous="$argument"
done
"$@" -fsyntax-only
if [[ -n "$output" ]]; then
    : >"$output"
fi
