#!/usr/bin/env bash
# Kills the built app with SIGKILL again and again while it records with its
# main window open on a private desktop, and checks after every kill that the
# journal is whole (PRAGMA integrity_check) and holds every block committed
# before it, unchanged, with no two blocks overlapping. The test suite runs
# the same test with 10 kills; this runs it with 100 (or as many as given).
#
#   tools/app_kill_harness.sh [kills] [build folder]
#   (default: 100 kills, build/asan as ./scripts/test builds it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-100}
build=${2:-$root/build/asan}
tests=$build/bin/app_tests
[ -x "$tests" ] || { echo "app_kill_harness: no test binary at $tests (run ./scripts/test, or build app_tests)" >&2; exit 1; }
export ORLUNE_APP_KILLS=$kills
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan_suppressions.txt}
exec "$tests" --gtest_filter='AppKillHarnessTest.*'
