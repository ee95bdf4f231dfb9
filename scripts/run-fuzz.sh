#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang 14, libFuzzer, ASan and UBSan) in their own build
# folder and runs each on its seeds for a short while, all at once. A finding stops the run with
# the target's report; the input that found it is left as crash-*/leak-*/timeout-* in the build folder.
#   JVR_FUZZ_SECONDS   seconds per target (default 15)
#   JVR_FUZZ_BUILD_DIR the build folder (default build-fuzz beside build)
# Extra arguments go to every target (for instance -jobs=4 -workers=4). A single input may take up
# to a minute before it counts as a hang: on a loaded machine ASan's bookkeeping alone can stall a
# run for seconds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
build=${JVR_FUZZ_BUILD_DIR:-$JVR_ROOT/build-fuzz}
seconds=${JVR_FUZZ_SECONDS:-15}
seeds=$JVR_ROOT/tests/fuzz/seeds
fixtures=$JVR_ROOT/tests/data/cryptoapi

# -O1 with line tables only: quick to build, still fast to run, and reports name their lines.
CC=clang-14 CXX=clang++-14 cmake -S "$JVR_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DJVR_FUZZ=ON -DJVR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target jvr_fuzzers -j "${JVR_FUZZ_JOBS:-$(nproc)}"

# Seeds from the test fixtures: the envelopes the CryptoAPI wrote, and each golden record list of
# the package tests as a package file.
golden=$build/tests/fuzz/golden-seeds
mkdir -p "$golden"
for list in "$JVR_ROOT"/tests/exchange/common/records/golden/*.txt; do
  { printf '<?xml version="1.0" encoding="utf-8"?>\n<RequestsData PackageId="{00000000-0000-0000-0000-000000000001}"'
    printf ' Emitent="1" Filial="1" DateTimeCreate="2014-09-05T10:15:30Z" Version="2.9.2.0">\n'
    tag=$(head -1 "$list")
    printf '  <%s>\n' "$tag"; tail -n +2 "$list"; printf '  </%s>\n</RequestsData>\n' "$tag"
  } >"$golden/$(basename "$list" .txt).xml"
done
declare -A extra=([fuzz_envelope]="$fixtures/env" [fuzz_package_reader]="$golden")
targets=(fuzz_package_reader fuzz_envelope fuzz_unzip fuzz_ini fuzz_package_name fuzz_signed_subject)
pids=()
for target in "${targets[@]}"; do
  corpus=$build/tests/fuzz/corpus/$target
  mkdir -p "$corpus"
  dirs=("$corpus" "$seeds/$target")
  [ -n "${extra[$target]:-}" ] && [ -d "${extra[$target]}" ] && dirs+=("${extra[$target]}")
  (cd "$build" && "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
     "$@" "${dirs[@]}" >"$build/tests/fuzz/$target.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${targets[$i]}: $(grep -Eo '#[0-9]+[[:space:]]+DONE[[:space:]]+cov: [0-9]+' "$build/tests/fuzz/${targets[$i]}.log" | tail -1)"
  else
    echo "fuzz: ${targets[$i]} FAILED:"; tail -40 "$build/tests/fuzz/${targets[$i]}.log"; failed=1
  fi
done
exit $failed
