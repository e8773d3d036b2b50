#!/usr/bin/env bash
# The whole program on generated tenders of every format: `Tendiro_L /BC /validate` and
# `/BC /export` on the same bill as X83, P83 and D83 at 25k, 50k and 100k items, against a bare
# Xerces-C++ SAX2 parse of the bill's X83. Every figure is a whole process (user + system CPU
# seconds and peak resident memory from /usr/bin/time). A round runs, for each size in turn,
# the SAX parse and then every format's validate and export back to back; every ratio is taken
# within one round and the table gives the median over the rounds, so that a change of the
# machine's load between rounds does not pass for a cost. Absolute seconds on a shared machine
# are noisy; the ratios are what to compare.
#
# Every figure is the faster of two runs of the same command back to back. What a process pays
# the system for its fresh pages depends on how much memory the runs just before it used: on a
# virtual machine that hands freed memory back to its host, pages not recently used are faulted
# in from the host again. A single run after smaller ones (the X83 validate of each size, which
# follows the small SAX parse) paid for its place in the round, at 100k items with three to eight
# times the system time of the same run after its own kind; the second run finds the memory the
# first left. The faster of the two also leaves out most of the host's slow spells, which slow a
# run by half and would otherwise decide a ratio by which of its two runs they hit.
#
#   bench/pipeline.sh [BUILD_DIR]           (default build-release, a Release build)
#   SIZES="25000 50000 100000" ROUNDS=3 WORK=BUILD_DIR/pipeline bench/pipeline.sh
#
# Columns: time (median); peak memory / size of the input file; the run / the SAX
# parse of the X83; export / validate of the same format; the run / the same run on the X83
# (P83 and D83); t(2N)/t(N) and peak(2N)/peak(N) against the size half as large.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build-release}
SIZES=${SIZES:-"25000 50000 100000"}
ROUNDS=${ROUNDS:-3}
WORK=${WORK:-$BUILD/pipeline}
PROGRAM=$BUILD/bin/Tendiro_L
GENERATOR=$BUILD/bench/tender_generator
SAX=$BUILD/bench/xerces_sax_parse
for tool in "$PROGRAM" "$GENERATOR" "$SAX"; do
  [[ -x $tool ]] || { echo "missing $tool: build $BUILD first (Release)" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 2; }
mkdir -p "$WORK"

for n in $SIZES; do
  if [[ ! -s $WORK/tender-$n.d83 || ! -e $WORK/tender-$n.done ]]; then
    echo "generating $n items" >&2
    "$GENERATOR" "$n" "$WORK"
    touch "$WORK/tender-$n.done"
  fi
done

FIGURES=$WORK/figures.tsv
: >"$FIGURES"
# One figure: appends "round size format operation seconds peak_KiB file_bytes": the time of the
# faster of two runs, the larger of their peaks.
measure() {
  local round=$1 n=$2 format=$3 op=$4
  shift 4
  local input=$WORK/tender-$n.$format
  local timing best="" most=0
  timing=$(mktemp)
  for _ in 1 2; do
    if ! /usr/bin/time -f '%U %S %M' -o "$timing" "$@" >/dev/null 2>"$WORK/last-run.err"; then
      echo "failed: $*" >&2
      cat "$WORK/last-run.err" >&2
      rm -f "$timing"
      exit 1
    fi
    read -r user sys peak <"$timing"
    seconds=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
    if ((peak > most)); then most=$peak; fi
  done
  rm -f "$timing"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$n" "$format" "$op" \
    "$best" "$most" "$(stat -c %s "$input")" >>"$FIGURES"
}

for ((round = 1; round <= ROUNDS; ++round)); do
  echo "round $round of $ROUNDS" >&2
  for n in $SIZES; do
    measure "$round" "$n" x83 sax "$SAX" "$WORK/tender-$n.x83"
    for format in x83 p83 d83; do
      input=$WORK/tender-$n.$format
      measure "$round" "$n" "$format" validate "$PROGRAM" /BC /validate "$WORK/log-$n-$format.xml" "$input"
      measure "$round" "$n" "$format" export "$PROGRAM" /BC /export "$WORK/bid-$n.${format%83}84" "$input"
    done
  done
done

python3 - "$FIGURES" <<'PY'
import collections, statistics, sys

rows = [line.split("\t") for line in open(sys.argv[1]) if line.strip()]
runs = collections.defaultdict(dict)  # (round, n) -> (format, op) -> (seconds, KiB, bytes)
for r, n, fmt, op, sec, kib, size in rows:
    runs[(int(r), int(n))][(fmt, op)] = (float(sec), int(kib), int(size))
sizes = sorted({n for _, n in runs})
rounds = sorted({r for r, _ in runs})

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

def per_round(n, fn):
    return median([fn(runs[(r, n)], runs.get((r, n // 2))) for r in rounds])

def ratio(a, b):
    return a / b if a is not None and b else None

def fmt(value, width, places=2):
    return f"{'-':>{width}}" if value is None else f"{value:>{width}.{places}f}"

head = (f"{'format':<6} {'op':<8} {'items':>6} {'MB':>6} {'s':>7} {'mem/file':>8} "
        f"{'/SAX':>6} {'exp/val':>7} {'/X83':>6} {'t2N/tN':>6} {'m2N/mN':>6}")
print(head)
print("-" * len(head))
for fmt_name in ("x83", "p83", "d83"):
    for op in ("validate", "export"):
        for n in sizes:
            key = (fmt_name, op)
            size = runs[(rounds[0], n)][key][2]
            sec = per_round(n, lambda a, h: a[key][0])
            mem = per_round(n, lambda a, h: a[key][1] * 1024 / a[key][2])
            sax = per_round(n, lambda a, h: ratio(a[key][0], a[("x83", "sax")][0]))
            exp = (per_round(n, lambda a, h: ratio(a[key][0], a[(fmt_name, "validate")][0]))
                   if op == "export" else None)
            x83 = (per_round(n, lambda a, h: ratio(a[key][0], a[("x83", op)][0]))
                   if fmt_name != "x83" else None)
            t2 = per_round(n, lambda a, h: ratio(a[key][0], h[key][0]) if h else None)
            m2 = per_round(n, lambda a, h: ratio(a[key][1], h[key][1]) if h else None)
            print(f"{fmt_name:<6} {op:<8} {n:>6} {size / 1e6:>6.1f} {fmt(sec, 7)} {fmt(mem, 8)} "
                  f"{fmt(sax, 6)} {fmt(exp, 7)} {fmt(x83, 6)} {fmt(t2, 6)} {fmt(m2, 6)}")
for n in sizes:
    sax = per_round(n, lambda a, h: a[("x83", "sax")][0])
    print(f"Xerces SAX2 parse of the X83, {n} items: {sax:.3f} s (median)")
print(f"{len(rounds)} rounds; seconds are user + system CPU of the whole process, the faster of "
      "two runs (noisy on a shared machine), every ratio the median of per-round ratios")
PY
