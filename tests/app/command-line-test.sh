#!/usr/bin/env bash
# The built program's --help and --version without any display (no X, no
# Wayland, no Qt platform named), and an unknown option refused in German
# with exit code 2 (on the offscreen platform: it is refused once Qt has
# taken its own options out); under an English locale both in English.
#   command-line-test.sh path/to/pixamund
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# run NAME ARGS...: at most 30 s; exit code in $status, output in files.
run() {
  local name=$1
  shift
  timeout 30 "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
  if [ "$status" -eq 124 ]; then
    echo "FAIL: $name did not finish within 30 s" >&2
    failed=1
  fi
}
expect() { # expect NAME WHAT CONDITION...
  local name=$1 what=$2
  shift 2
  if ! "$@"; then
    echo "FAIL: $name: $what" >&2
    echo "--- stdout:" >&2; cat "$work/$name.out" >&2
    echo "--- stderr:" >&2; cat "$work/$name.err" >&2
    failed=1
  fi
}
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8)

for option in --help -h; do
  run help "${headless[@]}" "$program" "$option"
  expect help "$option exits 0 (was $status)" test "$status" -eq 0
  expect help "$option names the options" grep -q -- '--version' "$work/help.out"
  expect help "$option names the file" grep -q -- '\[DATEI\]' "$work/help.out"
done

for option in --version -v; do
  run version "${headless[@]}" "$program" "$option"
  expect version "$option exits 0 (was $status)" test "$status" -eq 0
  expect version "$option prints 'pixamund 1.0'" \
    test "$(cat "$work/version.out")" = "pixamund 1.0"
done

run unknown env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen "$program" --bunt
expect unknown "an unknown option exits 2 (was $status)" test "$status" -eq 2
expect unknown "an unknown option is named in German" \
  grep -q 'pixamund: unbekannte Option „--bunt“' "$work/unknown.err"
expect unknown "nothing on stdout" test ! -s "$work/unknown.out"

# Under an English locale both answers are English.
run help_en "${headless[@]}" LANGUAGE=en "$program" --help
expect help_en "--help exits 0 under English (was $status)" test "$status" -eq 0
expect help_en "--help in English" grep -q -- 'Displays this help' "$work/help_en.out"
expect help_en "no German in --help" test -z "$(grep -E 'Zeigt|DATEI|Foto' "$work/help_en.out")"
run unknown_en env LC_ALL=C.UTF-8 LANGUAGE=en QT_QPA_PLATFORM=offscreen "$program" --bunt
expect unknown_en "an unknown option exits 2 under English (was $status)" test "$status" -eq 2
expect unknown_en "an unknown option is named in English" \
  grep -q 'pixamund: unknown option “--bunt”' "$work/unknown_en.err"
exit "$failed"
