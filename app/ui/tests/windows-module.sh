#!/bin/bash
# The window module takes the core from the program: it defines its entry point, leaves the core's
# symbols undefined and defines none of the program's own (functions and data that exist once),
# so that the windows and the program share one application, one model and one set of settings.
set -euo pipefail
module=$1
program=$2

# The symbols the linker puts into every shared object are left out.
strong() {
  nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ && $3 !~ /^(__bss_start|_edata|_end|_init|_fini)$/ {print $3}' |
    sort -u
}

nm -D --defined-only "$module" | grep ' T TendiroRunWindows$' >/dev/null || { echo "no entry point in $module"; exit 1; }
nm -D --undefined-only "$module" | grep ' U _Z6TheAppv$' >/dev/null || { echo "TheApp() is not taken from the program"; exit 1; }
nm -D --defined-only "$program" | grep ' T _Z6TheAppv$' >/dev/null || { echo "the program does not export TheApp()"; exit 1; }
twice=$(comm -12 <(strong "$module") <(strong "$program"))
if [ -n "$twice" ]; then
  echo "defined in the module and in the program:"
  echo "$twice" | head -20
  exit 1
fi
echo "the module takes $(nm -D --undefined-only "$module" | grep -c ' U _Z') symbols from the program and its libraries"
