#!/usr/bin/env bash
# Warnings as errors is for our own builds: a plain configure (a packager's, a
# newcomer's) compiles without -Werror, so a new compiler's false alarm cannot
# stop it; BT_WARNINGS_AS_ERRORS=ON (the presets, CI) puts it back.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

configure() {  # configure DIR [ARGS...]
  local dir=$1
  shift
  if ! cmake -S "$repo" -B "$work/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBT_BUILD_TESTS=OFF "$@" \
      >"$work/$dir.log" 2>&1; then
    echo "FAILED: configure $dir:"
    cat "$work/$dir.log"
    exit 1
  fi
}

configure plain
if grep -q -- "-Werror" "$work/plain/compile_commands.json"; then
  echo "FAILED: a plain Release configure compiles with -Werror"
  exit 1
fi
echo "ok: a plain Release configure has no -Werror"

configure strict -DBT_WARNINGS_AS_ERRORS=ON
if ! grep -q -- "-Werror" "$work/strict/compile_commands.json"; then
  echo "FAILED: BT_WARNINGS_AS_ERRORS=ON does not add -Werror"
  exit 1
fi
echo "ok: BT_WARNINGS_AS_ERRORS=ON compiles with -Werror"
