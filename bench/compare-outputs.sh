#!/usr/bin/env bash
# Runs `/BC /validate` and `/BC /export` of two builds of Tendiro_L over the same inputs and
# compares every output file, exit status and console text. Dates and times of the run
# (dd.mm.yyyy, hh:mm[:ss], yyyy-mm-dd) are masked only when the raw bytes differ; such files are
# counted apart.
#
#   bench/compare-outputs.sh OLD_PROGRAM NEW_PROGRAM INPUT...
set -uo pipefail
[[ $# -ge 3 ]] || { echo "usage: $0 OLD_PROGRAM NEW_PROGRAM INPUT..." >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
shift 2
for program in "$old" "$new"; do [[ -x $program ]] || { echo "not a program: $program" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compared=0 identical=0 masked=0 different=0 written=0

mask() { sed -E 's/[0-9]{2}\.[0-9]{2}\.[0-9]{4}/DD.MM.YYYY/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}/YYYY-MM-DD/g; s/[0-9]{2}:[0-9]{2}(:[0-9]{2})?/HH:MM/g' "$1"; }

same() {
  ((++compared))
  if [[ ! -e $1 && ! -e $2 ]] || cmp -s "$1" "$2"; then
    ((++identical))
  elif [[ -e $1 && -e $2 ]] && cmp -s <(mask "$1") <(mask "$2"); then
    ((++masked))
  else
    ((++different))
    echo "DIFFERENT: $3" >&2
    diff <(mask "$1" 2>/dev/null) <(mask "$2" 2>/dev/null) | head -6 >&2
  fi
}

run() {  # side input operation extension; both sides run in the same folder (paths in messages)
  local side=$1 input=$2 op=$3 ext=$4 dir=$work/run
  rm -rf "$dir" "$work/$side"
  mkdir -p "$dir"
  (cd "$dir" && "${!side}" /BC "/$op" "$dir/out.$ext" "$input" >"$dir/console" 2>&1; echo "$?" >"$dir/status")
  mv "$dir" "$work/$side"
}

for input in "$@"; do
  input=$(realpath "$input")
  ext=${input##*.}
  for op in validate export; do
    out=xml
    [[ $op == export ]] && out=${ext:0:1}84
    run old "$input" "$op" "$out"
    run new "$input" "$op" "$out"
    [[ -s $work/new/out.$out ]] && ((++written))
    for file in out."$out" console status; do same "$work/old/$file" "$work/new/$file" "$op $input $file"; done
  done
done
echo "inputs: $# runs with an output file: $written outputs compared: $compared identical: $identical identical-after-masking-dates: $masked different: $different"
[[ $different -eq 0 ]]
