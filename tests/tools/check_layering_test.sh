#!/usr/bin/env bash
# The layering check on a small tree that uses the repository's own folder
# order: an include that runs up the order fails, the same tree mended passes,
# and so do the other faults the check exists for.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
check="$repo/tools/check-layering"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fixture() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/docs" "$work/tree/platform/engine/core" "$work/tree/platform/engine/ui"
  cp "$repo/docs/architecture.md" "$work/tree/docs/"
  printf '#pragma once\n#include "platform/engine/core/object.h"\n' >"$work/tree/platform/engine/ui/ui_graphic.h"
  printf '#pragma once\n' >"$work/tree/platform/engine/core/object.h"
}

expect() {  # expect PASS|FAIL WHAT
  local want=$1 what=$2 out rc=0
  out=$("$check" "$work/tree" 2>&1) || rc=$?
  if { [ "$want" = PASS ] && [ $rc -ne 0 ]; } || { [ "$want" = FAIL ] && [ $rc -eq 0 ]; }; then
    echo "FAILED: $what: expected $want, check said (exit $rc):"
    echo "$out"
    exit 1
  fi
  echo "ok: $what ($want)"
}

fixture
expect PASS "a higher folder includes a lower one"

fixture
printf '#pragma once\n#include "platform/engine/ui/ui_graphic.h"\n' >"$work/tree/platform/engine/core/object.h"
expect FAIL "core includes ui"
printf '#pragma once\n' >"$work/tree/platform/engine/core/object.h"
expect PASS "the same include removed"

fixture
printf '#include "platform/engine/core/object.h"\n' >"$work/tree/platform/engine/stray.cpp"
expect FAIL "a source file directly in platform/engine/"

fixture
mkdir -p "$work/tree/platform/engine/gadgets"
printf '#pragma once\n' >"$work/tree/platform/engine/gadgets/gadget.h"
expect FAIL "a folder the documented order does not list"

fixture
printf '#include "platform/engine/widgets/w.h"\n' >>"$work/tree/platform/engine/ui/ui_graphic.h"
expect FAIL "an include of an unknown engine folder"

fixture
printf '#include <SDL.h>\n' >>"$work/tree/platform/engine/ui/ui_graphic.h"
expect FAIL "SDL in the engine"
