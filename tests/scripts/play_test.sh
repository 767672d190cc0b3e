#!/usr/bin/env bash
# scripts/play on a machine with no display: one line says so and the game
# plays headless instead (every level by its solution, or the scripted run
# asked for); a run that needs no window, or one on a display, is left alone.
# Runs a copy of the script beside stand-ins for the dependency installer
# and cmake, on the game built for this test run.
# Usage: play_test.sh GAME_EXECUTABLE
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/tree/build/test/app" "$work/bin" "$work/runtime"
cp "$repo/scripts/play" "$work/tree/scripts/play"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/tree/scripts/install-deps" "$work/bin/cmake"
ln -s "$game" "$work/tree/build/test/app/brainteaser"

play() {  # play OUT ERR [ARGS...]: scripts/play with no display; sets rc
  local out=$1 err=$2
  shift 2
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy \
    PATH="$work/bin:$PATH" BT_PRESET=test "$work/tree/scripts/play" "$@" >"$out" 2>"$err" || rc=$?
}

fail() {
  echo "FAILED: $1"
  shift
  for f in "$@"; do echo "--- $f:"; cat "$f"; done
  exit 1
}

# No arguments: the one line, then the autoplay report.
play "$work/out" "$work/err"
[ $rc -eq 0 ] || fail "autoplay without a display exits $rc" "$work/out" "$work/err"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "more than one line on stderr" "$work/err"
grep -q "^scripts/play: no display .*playing every level headless by its solution instead$" "$work/err" ||
  fail "no line saying there is no display" "$work/err"
grep -q "^Level2 .* solved " "$work/out" || fail "the first level is not played" "$work/out"
grep -q "^autoplay (solutions): .* levels passed" "$work/out" || fail "no summary" "$work/out"
echo "ok: no display plays every level headless"

# A scripted run asked for: that run, headless.
printf '[{"wait": 0.5}, {"quit": true}]' >"$work/script.json"
play "$work/out" "$work/err" --script "$work/script.json" --data-dir "$work/data" --max-seconds 20
[ $rc -eq 0 ] || fail "a scripted run without a display exits $rc" "$work/out" "$work/err"
grep -q "^scripts/play: no display .*running headless instead$" "$work/err" ||
  fail "no line saying there is no display" "$work/err"
grep -q "Playing\|autoplay" "$work/out" && fail "the scripted run became an autoplay" "$work/out"
echo "ok: no display runs the scripted run headless"

# Runs that open no window are left as they are.
play "$work/out" "$work/err" --validate
[ $rc -eq 0 ] || fail "--validate without a display exits $rc" "$work/out" "$work/err"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "--validate said something" "$work/out" "$work/err"
echo "ok: --validate is left alone"

# With a display named, the window is asked for (this one does not exist).
rc=0
env DISPLAY=:987 -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy PATH="$work/bin:$PATH" BT_PRESET=test \
  "$work/tree/scripts/play" --max-seconds 1 --data-dir "$work/data" >"$work/out" 2>"$work/err" || rc=$?
[ $rc -ne 0 ] || fail "a window on a display that is not there opened" "$work/out" "$work/err"
grep -q "scripts/play" "$work/err" && fail "scripts/play fell back with a display named" "$work/err"
echo "ok: a named display gets the window"
