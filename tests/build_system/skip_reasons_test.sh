#!/usr/bin/env bash
# After the tests, ctest names each skipped test with its reason: a small
# project with the build's CTestCustom.cmake and three tests, one skipped by
# its status, one by GoogleTest, one passing.
#   skip_reasons_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/project/testing"
ln -s "$source/testing/skip_reasons.cmake" "$work/project/testing/"
cat >"$work/project/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(skips NONE)
enable_testing()
configure_file("$source/testing/CTestCustom.cmake.in" \${PROJECT_BINARY_DIR}/CTestCustom.cmake @ONLY)
add_test(NAME by_status COMMAND sh -c "echo 'skipped: no such tool'; exit 77")
set_tests_properties(by_status PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME by_gtest COMMAND printf "[ RUN      ] Case.name\nfile.cpp:3: Skipped\nits own reason\n[  SKIPPED ] Case.name (0 ms)\n")
set_tests_properties(by_gtest PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
add_test(NAME passes COMMAND sh -c "echo 'all well'")
END
cmake -S "$work/project" -B "$work/build" >/dev/null
said=$(ctest --test-dir "$work/build" -j3 2>&1)
echo "$said"
for expected in $'\tby_status: no such tool' $'\tby_gtest: its own reason'; do
  grep -qxF -- "$expected" <<<"$said" || { echo "no line '$expected'"; exit 1; }
done
if grep -q $'^\tpasses' <<<"$said"; then
  echo "a test that passed is said to be skipped"
  exit 1
fi
