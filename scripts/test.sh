#!/usr/bin/env bash
# Installs what is needed, builds both targets and runs every test: the Linux
# build's natively, the Windows build's under Wine, all on a private Xvfb.
# Extra arguments go to both ctest runs (e.g. -R kelp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" test
"$top/scripts/build.sh" both -DBUILD_TESTING=ON
source "$top/scripts/testenv.sh"
testenv_start wine
# Both builds are there: a test meant for both fails rather than run one.
export PROCSLICE_BOTH_BUILDS=1
jobs=$(nproc)
logs=$(mktemp -d)
trap 'testenv_stop; rm -rf "$logs"' EXIT
# A failed test runs once more before it counts: Wine programs under a fully
# loaded machine now and then lose a window message; a real fault fails twice.
# A test that passed only on its second run is named at the end.
retry=(--repeat until-pass:2)
# The whole suite must run something in each build; a subset in either.
empty=(--no-tests=error)
[ $# -gt 0 ] && empty=(--no-tests=ignore)
status=0
for build in linux win; do
  ctest --test-dir "$top/build/$build" -j "$jobs" --output-on-failure "${retry[@]}" "${empty[@]}" "$@" \
    2>&1 | tee "$logs/$build" || status=1
done
ran() { grep -qE "Test +#[0-9]+: " "$logs/$1"; }
if ! ran linux && ! ran win; then
  echo "test.sh: no test ran"
  status=1
fi
# ctest's result lines: "Test  #12: app.view ....   Passed" or "...***Failed".
results() { sed -n -E "s/^.*Test +#[0-9]+: ([^ ]+) \.+ *($1).*$/\1/p" "$2" | sort -u; }
for build in linux win; do
  flaky=$(comm -12 <(results '\*\*\*' "$logs/$build") <(results 'Passed' "$logs/$build"))
  for t in $flaky; do echo "test.sh: $t (build/$build) failed, then passed on its second run"; done
done
exit $status
