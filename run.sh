#!/usr/bin/env bash
# Sets up, builds and starts BRIMBLET in the sample folder, or in the folder
# named as the first argument:  ./run.sh  or  ./run.sh ~/sounds
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"

folder=${1:-$top/samples}
install_packages "${packages[@]}"
build build/release -DCMAKE_BUILD_TYPE=Release
cd "$folder"
exec "$top/build/release/brimblet"
