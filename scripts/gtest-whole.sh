#!/usr/bin/env bash
# Runs a GoogleTest executable as one CTest test (label "whole"). GoogleTest exits with 0 when
# cases called GTEST_SKIP; this answers 77 then, the test's SKIP_RETURN_CODE, so that CTest
# reports the executable as skipped, not as passed. A failure keeps its own exit status.
set -uo pipefail
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=$?
if ((status == 0)) && grep -Eq '^\[  SKIPPED \] [0-9]+ tests?, listed below:' "$log"; then
  exit 77
fi
exit "$status"
