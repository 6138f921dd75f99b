#!/usr/bin/env bash
# Installs what is missing of what the program needs (no test tools), builds the programs (no
# tests) and starts wxVeldrix from its install directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh program
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"
exec ./build/veldrix/wxVeldrix "$@"
