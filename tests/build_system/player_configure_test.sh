#!/usr/bin/env bash
# Without GoogleTest and Google Benchmark the build configures for a player,
# each left out with one line saying so; asked for (ON, as CI asks), a
# missing GoogleTest is an error.
#   player_configure_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
without=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

said=$(cmake -S "$source" -B "$work/player" "${without[@]}" 2>&1) || { echo "$said"; echo "no build without them"; exit 1; }
for expected in "GoogleTest is not installed (libgtest-dev, libgmock-dev): the unit tests are off" \
                "Google Benchmark is not installed (libbenchmark-dev): the benchmarks are off"; do
  grep -qF -- "-- $expected" <<<"$said" || { echo "$said"; echo "no line '$expected'"; exit 1; }
done
if grep -q "board_test" "$work/player/Makefile"; then
  echo "the unit tests are built all the same"
  exit 1
fi

if said=$(cmake -S "$source" -B "$work/required" "${without[@]}" -DQUATRO_TESTS=ON 2>&1); then
  echo "$said"
  echo "QUATRO_TESTS=ON configures without GoogleTest"
  exit 1
fi
echo "QUATRO_TESTS=ON without GoogleTest: an error, as it should be"
