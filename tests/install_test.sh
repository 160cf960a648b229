#!/usr/bin/env bash
# cmake --install of the build folder $1 into a temporary prefix: the program,
# its desktop entry, icons, manual page and README, and the installed program
# plays the start of the show from a folder of its own.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/sarvok share/applications/sarvok.desktop share/man/man6/sarvok.6 \
  share/doc/sarvok/README.md share/icons/hicolor/48x48/apps/sarvok.png \
  share/icons/hicolor/128x128/apps/sarvok.png share/icons/hicolor/256x256/apps/sarvok.png; do
  [ -f "$prefix/$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
[ -x "$prefix/bin/sarvok" ] || { echo "bin/sarvok is not executable" >&2; exit 1; }
cd "$prefix"
"$prefix/bin/sarvok" --version
"$prefix/bin/sarvok" --headless --stop-after 30 --screenshot 30:frame.png >/dev/null
[ -s frame.png ] || { echo "the installed program wrote no screenshot" >&2; exit 1; }
echo "installed and ran in $prefix"
