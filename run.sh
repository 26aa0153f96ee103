#!/usr/bin/env bash
# Installs what is missing, builds, and opens 墨禾驾考.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
exec ./build/bin/mohe-jiakao
