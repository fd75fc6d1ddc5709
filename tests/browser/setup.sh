#!/usr/bin/env bash
# Readies the browser tests: puppeteer-core at the version of the committed lock file,
# installed into the build folder, and the Linux frames the page is compared with.
#   setup.sh SOURCE_DIR WEB_BUILD_DIR HOST_BUILD_DIR
set -euo pipefail
src=$1 build=$2 host=$3
mkdir -p "$build/node" "$build/reference"
if ! cmp -s "$src/tests/browser/package-lock.json" "$build/node/package-lock.json" ||
   [ ! -d "$build/node/node_modules/puppeteer-core" ]; then
  cp "$src/tests/browser/package.json" "$src/tests/browser/package-lock.json" "$build/node/"
  (cd "$build/node" && npm ci --no-audit --no-fund --loglevel=error)
fi
"$host/tests/browser/web-reference-frames" "$src" "$build/reference"
