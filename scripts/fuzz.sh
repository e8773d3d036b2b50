#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# in their own build folder and runs each for FUZZ_SECONDS seconds (30 by default) on its corpus,
# FUZZ_JOBS of them at a time (one per core by default).
# A crash, a leak, an input slower than FUZZ_TIMEOUT seconds or a process above FUZZ_RSS_MB fails
# the run; the input behind it is kept in <build folder>/findings/. New inputs the fuzzer finds go
# to a temporary folder: the committed corpus is only read.
#   scripts/fuzz.sh                  every target
#   scripts/fuzz.sh g90_read rtf_text  the targets named
# Without clang++ nothing is built or run.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz: clang++ not found, no fuzz run"
  exit 0
fi

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-30}
TIMEOUT=${FUZZ_TIMEOUT:-10}
RSS_MB=${FUZZ_RSS_MB:-2048}

# Only the fuzz targets and the libraries they link are built; optimised, with assertions, in unity
# batches (see .ci/run).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DTENDIRO_FUZZ=ON -DTENDIRO_SANITIZE=ON -DTENDIRO_TESTS=OFF -DCMAKE_UNITY_BUILD=ON
FONT_FILE_FUZZERS=(print_report_fonts_afm_fuzzer print_report_fonts_pfm_fuzzer print_report_fonts_type1_fuzzer
                   print_report_fonts_fontinfo_fuzzer print_report_fonts_poolfile_fuzzer)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target fuzz_targets print_xml_load_fuzzer print_report_rtf_fuzzer \
  print_report_template_fuzzer print_report_file_fuzzer print_pdf_image_fuzzer print_dom_picture_fuzzer \
  print_generator_data_fuzzer print_generator_layout_fuzzer "${FONT_FILE_FUZZERS[@]}"

# name, executable, corpus, options of the target's own. The export runs the whole program per input:
# the entropic schedule's bookkeeping, which grows with the features an input touches, took five
# sixths of its time.
TARGETS=(
  "gxml_read  fuzz/fuzz_gxml_read                fuzz/corpus/gxml_read"
  "gxml_check fuzz/fuzz_gxml_check               fuzz/corpus/gxml_check"
  "g2k_read   fuzz/fuzz_g2k_read                 fuzz/corpus/g2k_read"
  "g90_read   fuzz/fuzz_g90_read                 fuzz/corpus/g90_read"
  "rtf_text   fuzz/fuzz_rtf_text                 fuzz/corpus/rtf_text"
  "tdx_export fuzz/fuzz_tdx_export               fuzz/corpus/tdx_export  -entropic=0"
  "xml_load   print/xml/print_xml_load_fuzzer    print/xml/tests/data/fuzz"
  "afm        print/report/fonts/print_report_fonts_afm_fuzzer       print/report/fonts/tests/data/fuzz-afm"
  "pfm        print/report/fonts/print_report_fonts_pfm_fuzzer       print/report/fonts/tests/data/fuzz-pfm"
  "type1      print/report/fonts/print_report_fonts_type1_fuzzer     print/report/fonts/tests/data/fuzz-type1"
  "fontinfo   print/report/fonts/print_report_fonts_fontinfo_fuzzer  print/report/fonts/tests/data/fuzz-fontinfo"
  "poolfile   print/report/fonts/print_report_fonts_poolfile_fuzzer  print/report/fonts/tests/data/fuzz-poolfile"
  "report_rtf print/report/rtf/print_report_rtf_fuzzer print/report/rtf/tests/data"
  "template   print/report/print_report_template_fuzzer  print/report/tests/data/fuzz-template"
  "report_file print/report/print_report_file_fuzzer  print/report/tests/data/fuzz-report-files"
  "pdf_image  print/pdf/print_pdf_image_fuzzer       print/pdf/tests/data/fuzz-image"
  "dom_picture print/dom/print_dom_picture_fuzzer     print/dom/tests/data/fuzz-pictures"
  "print_data print/generator/print_generator_data_fuzzer  print/generator/tests/data/fuzz-print-data"
  "print_layout print/generator/print_generator_layout_fuzzer  print/generator/tests/data/fuzz-print-layout"
)

new_inputs=$(mktemp -d)
trap 'rm -rf "$new_inputs"' EXIT
findings="$BUILD_DIR/findings"
mkdir -p "$findings"

# A small quarantine keeps freed memory warm: with the default 256 MB every input touches fresh
# pages, and the run spends more time in page faults than in the readers.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:quarantine_size_mb=16
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Targets run side by side, one per core: each still gets its full time.
JOBS=${FUZZ_JOBS:-$(nproc)}
run_target() {
  local name=$1 executable=$2 corpus=$3
  shift 3
  mkdir -p "$new_inputs/$name"
  # New inputs land in the first folder only; the committed corpus is read as seeds.
  local rc=0
  "$BUILD_DIR/$executable" "$@" -max_total_time="$SECONDS_PER_TARGET" -timeout="$TIMEOUT" \
      -rss_limit_mb="$RSS_MB" -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "$new_inputs/$name" "$corpus" 2>"$new_inputs/$name.log" || rc=$?
  echo "$rc" >"$new_inputs/$name.rc"
}
names=()
for entry in "${TARGETS[@]}"; do
  read -r name executable corpus options <<<"$entry"
  if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  echo "== fuzz: $name for ${SECONDS_PER_TARGET}s"
  # shellcheck disable=SC2086  # the options are words of their own
  run_target "$name" "$executable" "$corpus" $options &
  names+=("$name")
done
wait

failed=()
for name in "${names[@]}"; do
  echo "== fuzz: $name"
  if [ "$(cat "$new_inputs/$name.rc")" != 0 ]; then
    tail -n 60 "$new_inputs/$name.log"
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units|^Done' "$new_inputs/$name.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "error: fuzz targets failed: ${failed[*]} (inputs kept in $findings)" >&2
  exit 1
fi
