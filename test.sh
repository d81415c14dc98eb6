#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs the whole test suite:  ./test.sh
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

install_packages "${packages[@]}"
build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMBLET_SANITIZE=ON
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
ctest --test-dir "$top/build/test" --output-on-failure -j "$(nproc)"
