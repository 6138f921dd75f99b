#!/usr/bin/env bash
# Installs what is missing, builds everything and starts wxVeldrix from its install directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)"
exec ./build/veldrix/wxVeldrix "$@"
