#!/usr/bin/env bash
# The full soak: the soak test at 1 000 levels (./test runs it at 150). The bot plays while
# --chaos changes the network, the consent and the ads' outcomes; the test prints the time and
# the peak resident memory per tenth of the run.
#
# usage: tools/soak.sh [LEVELS]     (HEIST_BUILD_DIR overrides the build tree, default build/)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$HEIST_ROOT"
heist_configure "$HEIST_BUILD_DIR" ci
heist_build "$HEIST_BUILD_DIR"
HEIST_SOAK_LEVELS=${1:-1000} "$HEIST_BUILD_DIR/tests/test_scenario" --gtest_filter='Soak.*'
