#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the desktop integration
# as installed: desktop entry and AppStream metadata valid, the icon at every
# size, the compressed manual page without warnings, the guide in both
# languages.
#   installed-files-test.sh build-dir
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

if ! timeout 120 cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2; rm -f "$prefix.log"
  echo "FAIL: cmake --install into $prefix" >&2
  exit 1
fi
rm -f "$prefix.log"

id=de.pixamund.Pixamund
share=$prefix/share
for file in bin/pixamund share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg share/man/man1/pixamund.1.gz \
            share/doc/pixamund/guide/de/index.html share/doc/pixamund/guide/en/index.html; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$icon" ]; then
    fail "the ${size}x${size} icon is not installed"
  elif [ "$(timeout 30 gm identify -format '%wx%h' "$icon")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon has another size"
  fi
done

output=$(timeout 60 desktop-file-validate "$share/applications/$id.desktop" 2>&1) && [ -z "$output" ] ||
  fail "desktop-file-validate: $output"
output=$(timeout 60 appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $output"
output=$(timeout 60 appstreamcli validate-tree --no-net "$prefix" 2>&1) ||
  fail "appstreamcli validate-tree: $output"
output=$(gzip -dc "$share/man/man1/pixamund.1.gz" | timeout 60 groff -man -ww -z 2>&1) &&
  [ -z "$output" ] || fail "groff: $output"
exit "$failed"
