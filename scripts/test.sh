#!/usr/bin/env bash
# Installs what is missing (the program's packages and the tests'), builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test (GUI tests each under a
# virtual X server of its own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh tests
# A new build tree is made for Ninja, which keeps every core busy to the end of the build; a tree
# made before keeps the generator it was made with.
generator=()
if [ ! -f build-test/CMakeCache.txt ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S . -B build-test "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DVELDRIX_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
