#!/usr/bin/env bash
# Inputs per CPU second of the fuzz targets on their seeds, under the sanitizers as scripts/fuzz.sh
# builds and runs them. Each seed is run RUNS+1 times in one process and once in another; the
# difference of their CPU seconds (user + system, fair on a loaded machine) leaves out the start-up
# and the leak check at the end; each of the two is the least of ROUNDS runs. Without RUNS a
# first short run picks the count that takes about RUN_SECONDS CPU seconds (3).
#   bench/fuzz-rate.sh                    every target of scripts/fuzz.sh
#   RUNS=100 ROUNDS=3 bench/fuzz-rate.sh afm pfm
#   FUZZ_BASE_DIR=/tmp/base/build-fuzz bench/fuzz-rate.sh g2k_read
# The targets must have been built (scripts/fuzz.sh builds them; FUZZ_BUILD_DIR as there). With
# FUZZ_BASE_DIR the same targets of a second build are measured in turn with the first, round by
# round, so that a machine whose load drifts slows both alike; the last column is their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
BASE_DIR=${FUZZ_BASE_DIR:-}
RUNS=${RUNS:-}
RUN_SECONDS=${RUN_SECONDS:-3}
ROUNDS=${ROUNDS:-3}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:quarantine_size_mb=16
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The target table is the one of scripts/fuzz.sh.
eval "$(sed -n '/^TARGETS=(/,/^)/p' scripts/fuzz.sh)"

# CPU seconds of one run of the executable over the seeds, each run `runs` times.
cpu_seconds() {
  local runs=$1 executable=$2; shift 2
  local TIMEFORMAT='%U %S' times
  times=$( { time "$executable" -runs="$runs" "$@" >/dev/null 2>&1; } 2>&1 ) || {
    echo "error: $executable failed on its seeds" >&2; exit 1; }
  awk '{ print $1 + $2 }' <<<"$times"
}

least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Inputs per CPU second from the least CPU seconds of one run and of runs+1 runs.
rate() {
  awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { d = b - a; if (d <= 0) d = 0.001; printf "%.0f", n / d }'
}

if [ -n "$BASE_DIR" ]; then
  printf '%-12s %6s %10s %10s %6s\n' target seeds inputs/s base/s ratio
else
  printf '%-12s %6s %10s\n' target seeds inputs/s
fi
for entry in "${TARGETS[@]}"; do
  read -r name executable corpus <<<"$entry"
  if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
  [ -x "$BUILD_DIR/$executable" ] || { printf '%-12s not built\n' "$name"; continue; }
  if [ -n "$BASE_DIR" ] && [ ! -x "$BASE_DIR/$executable" ]; then printf '%-12s not built in %s\n' "$name" "$BASE_DIR"; continue; fi
  seeds=("$corpus"/*)
  runs=$RUNS
  if [ -z "$runs" ]; then
    once=$(cpu_seconds 1 "$BUILD_DIR/$executable" "${seeds[@]}")
    few=$(cpu_seconds 11 "$BUILD_DIR/$executable" "${seeds[@]}")
    runs=$(awk -v a="$once" -v b="$few" -v s="$RUN_SECONDS" \
      'BEGIN { d = (b - a) / 10; if (d < 0.0005) d = 0.0005; n = int(s / d); print n < 10 ? 10 : n }')
  fi
  # The least CPU time of each kind is the one least disturbed by the machine's other work.
  once= many= baseOnce= baseMany=
  for ((round = 0; round < ROUNDS; ++round)); do
    once=$(least "$once" "$(cpu_seconds 1 "$BUILD_DIR/$executable" "${seeds[@]}")")
    many=$(least "$many" "$(cpu_seconds $((runs + 1)) "$BUILD_DIR/$executable" "${seeds[@]}")")
    [ -n "$BASE_DIR" ] || continue
    baseOnce=$(least "$baseOnce" "$(cpu_seconds 1 "$BASE_DIR/$executable" "${seeds[@]}")")
    baseMany=$(least "$baseMany" "$(cpu_seconds $((runs + 1)) "$BASE_DIR/$executable" "${seeds[@]}")")
  done
  inputs=$((runs * ${#seeds[@]}))
  if [ -n "$BASE_DIR" ]; then
    new=$(rate "$inputs" "$once" "$many")
    base=$(rate "$inputs" "$baseOnce" "$baseMany")
    printf '%-12s %6d %10s %10s %6s\n' "$name" "${#seeds[@]}" "$new" "$base" "$(awk -v a="$new" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
  else
    printf '%-12s %6d %10s\n' "$name" "${#seeds[@]}" "$(rate "$inputs" "$once" "$many")"
  fi
done
