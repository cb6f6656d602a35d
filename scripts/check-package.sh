#!/usr/bin/env bash
# Builds the Debian package from a configured build folder's install rules
# (default build/release, already built by the test command) and checks it:
# its name and control fields, lintian without errors, and its contents
# against cmake/debian/package-contents.txt. As root it then installs it,
# starts the installed program headless with a portrait
# (scripts/check-installed-program.sh) and purges it again, checking that
# nothing of it is left. Not as root, the install is skipped and the program
# is started from the package's files unpacked into a temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
expected_list=$root/cmake/debian/package-contents.txt

fail() {
  echo "check-package: $*" >&2
  exit 1
}

build=$(cd "${1:-$root/build/release}" 2>/dev/null && pwd) ||
  fail "no build folder ${1:-$root/build/release} (cmake --preset release)"

[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build folder (cmake --preset release)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
deb=$build/package/pixamund_${version}_${arch}.deb

# cpack packs what the install rules install, so the build must be current
# (after the test command's build, nothing is left to do; CMake takes the
# number of jobs from CMAKE_BUILD_PARALLEL_LEVEL).
cmake --build "$build" >"$build/package-build.log" 2>&1 || {
  tail -n 40 "$build/package-build.log" >&2
  fail "the build in $build failed"
}
rm -f "$build"/package/*.deb
if ! (cd "$build" && cpack -G DEB) >"$build/package-cpack.log" 2>&1; then
  cat "$build/package-cpack.log" >&2
  fail "cpack failed"
fi
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$build/package")"
echo "check-package: built $(basename "$deb")"

# The control fields: the name, the data packages the program reads at run
# time beside what dpkg-shlibdeps found in the binaries, the suggestions.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pixamund ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
depends=", $(field Depends),"
for dependency in opencv-data libdlib-data libc6 libqt6widgets6 libsane1; do
  [[ $depends == *", $dependency"[,\ ]* ]] || fail "Depends lacks $dependency: $(field Depends)"
done
[ "$(field Suggests)" = "cups, sane-airscan" ] || fail "Suggests is '$(field Suggests)'"

# lintian: no errors (its warnings are shown too). Run as root it says it
# is not recommended; it only reads the package here.
if ! lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2); then
  fail "lintian found errors in $(basename "$deb")"
fi
echo "check-package: lintian reports no errors"

# The contents: every file and link in the package matches a line of the
# list, and every line matches something in the package.
mapfile -t expected < <(grep -vE '^\s*(#|$)' "$expected_list")
mapfile -t packed < <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
problems=()
for path in "${packed[@]}"; do
  listed=false
  for pattern in "${expected[@]}"; do
    # shellcheck disable=SC2053 # the list's lines are patterns
    [[ $path == $pattern ]] && listed=true && break
  done
  $listed || problems+=("in the package but not in the list: $path")
done
for pattern in "${expected[@]}"; do
  found=false
  for path in "${packed[@]}"; do
    # shellcheck disable=SC2053
    [[ $path == $pattern ]] && found=true && break
  done
  $found || problems+=("listed but not in the package: $pattern")
done
for path in "${packed[@]}"; do
  if [[ $path == /usr/share/man/* && $path != *.gz ]]; then problems+=("man page not compressed: $path"); fi
done
if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "the package's contents differ from $(basename "$expected_list")"
fi
echo "check-package: contents as listed (${#packed[@]} files)"

if [ "$(id -u)" -ne 0 ]; then
  # The packed program still runs from the unpacked files.
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' EXIT
  dpkg-deb --extract "$deb" "$unpacked"
  "$root/scripts/check-installed-program.sh" "$unpacked/usr/bin/pixamund"
  echo "check-package: not root, so the package is not installed (skipped: dpkg -i needs root)"
  exit 0
fi

state=$(dpkg-query -W -f='${db:Status-Status}' pixamund 2>/dev/null || true)
if [ -n "$state" ] && [ "$state" != not-installed ]; then
  fail "pixamund is on this machine already ($state); the check installs and purges its own package (remove it first: dpkg -P pixamund)"
fi
work=$(mktemp -d)
installed=false
cleanup() {
  if $installed; then
    dpkg -P pixamund >"$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Every dependency must already be there: the check installs nothing else.
printf 'Source: pixamund\n' >"$work/control"
if ! dpkg-checkbuilddeps -d "$(field Depends)" "$work/control" 2>"$work/deps.log"; then
  fail "packages the package depends on are not installed: $(sed 's/.*Unmet build dependencies: //' "$work/deps.log")"
fi

installed=true
if ! dpkg -i "$deb" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  fail "dpkg -i failed"
fi
for path in "${packed[@]}"; do
  [ -e "$path" ] || fail "installed, but $path is missing"
done
echo "check-package: installed"

"$root/scripts/check-installed-program.sh" /usr/bin/pixamund

installed=false
if ! dpkg -P pixamund >"$work/purge.log" 2>&1; then
  cat "$work/purge.log" >&2
  fail "dpkg -P pixamund failed"
fi
# Nothing left: no file or link of the package, none of its own folders, no
# trace in dpkg's database.
left=()
for path in "${packed[@]}"; do
  if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done
for folder in /usr/libexec/pixamund /usr/lib/pixamund /usr/share/pixamund /usr/share/doc/pixamund; do
  [ -e "$folder" ] && left+=("$folder")
done
if dpkg-query -W pixamund >/dev/null 2>&1; then left+=("dpkg's record of pixamund"); fi
if ls /var/lib/dpkg/info/pixamund.* >/dev/null 2>&1; then left+=(/var/lib/dpkg/info/pixamund.*); fi
if [ ${#left[@]} -gt 0 ]; then
  printf '  %s\n' "${left[@]}" >&2
  fail "purged, but these are left"
fi
echo "check-package: purged, nothing left"
