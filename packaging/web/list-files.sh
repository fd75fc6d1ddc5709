#!/usr/bin/env bash
# Writes FOLDER/files.txt: the files the page fetches when it starts (dat/, the rendered
# tunes and the font),
# one name a line, as they are named beside the page.
set -euo pipefail
cd "$1"
{ find dat music -type f | LC_ALL=C sort; echo ipagp.woff2; } > files.txt
