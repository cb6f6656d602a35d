#!/usr/bin/env bash
# Starts an installed pixamund (default /usr/bin/pixamund) headless with a
# small portrait made from opencv-doc's photo, and checks through the files
# it opens (strace) that it runs from its installed files and data: it opens
# the photo, and the image reaches the main window (shown before the file is
# opened), whose face search then reads OpenCV's face cascade and, for the
# face it finds, dlib's landmark model. Then SIGTERM ends it, which must find
# it still running. The scan helper of the same prefix must start too, and
# --version and the batch tool answer. Every
# wait is bounded. Its home, cache and runtime folders are temporary and
# removed.
set -euo pipefail
program=${1:-/usr/bin/pixamund}
portrait_source=/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg
cascade=/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml
model=/usr/share/dlib/shape_predictor_68_face_landmarks.dat

fail() {
  echo "check-installed-program: $*" >&2
  exit 1
}

[ -x "$program" ] || fail "$program is not there"
# The scan helper beside it in the same prefix starts (its libraries load)
# and refuses to run by hand.
helper=$(dirname "$program")/../libexec/pixamund/pixamund-scan-helper
[ -x "$helper" ] || fail "$helper is not there"
helper_status=0
helper_text=$("$helper" 2>&1) || helper_status=$?
if [ "$helper_status" -ne 64 ] || [[ $helper_text != *"nicht von Hand"* ]]; then
  fail "$helper run by hand: status $helper_status, '$helper_text'"
fi
[ -f "$portrait_source" ] || fail "$portrait_source is missing (package opencv-doc)"
work=$(mktemp -d)
tracer=
cleanup() {
  # A program left running (a failed check) is ended with its tracer, which
  # would otherwise let it go on untraced.
  if [ -n "$tracer" ] && kill -0 "$tracer" 2>/dev/null; then
    for pid in $(ps -o pid= --ppid "$tracer"); do kill -KILL "$pid" 2>/dev/null || true; done
    kill -KILL "$tracer" 2>/dev/null || true
    wait "$tracer" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
photo=$work/portrait.jpg
gm convert "$portrait_source" -resize 320x320 -quality 90 "$photo"

trace=$work/open.trace
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_CONFIG_HOME="$work/home/.config" \
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  strace -f -q -z -e trace=open,openat -o "$trace" \
  "$program" "$photo" >"$work/program.log" 2>&1 &
tracer=$!

# Whether path was opened (the trace holds successful calls only).
opened() { grep -qF "\"$1\"," "$trace"; }

# Up to 60 s for the start, the photo, the face search and the model's 100 MB.
for ((slice = 0; slice < 300; slice++)); do
  [ -f "$trace" ] && opened "$model" && break
  kill -0 "$tracer" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$tracer" 2>/dev/null || {
  cat "$work/program.log" >&2
  fail "$program ended on its own before the check was done"
}
opened "$photo" || fail "$program did not open the photo it was given"
opened "$cascade" || fail "the photo did not reach the window's face search ($cascade not read)"
opened "$model" || fail "no landmark model read within 60 s ($model)"

program_pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ')
[ -n "$program_pid" ] || fail "the running program's process was not found"
kill -TERM "$program_pid"
for ((slice = 0; slice < 50; slice++)); do
  kill -0 "$tracer" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$tracer" 2>/dev/null && fail "$program did not end within 10 s of SIGTERM"
status=0
wait "$tracer" || status=$?
tracer=
# Ended by this script's signal (taken by any of its threads), not by a
# fault of its own.
if ! grep -qE "^[0-9]+ +--- SIGTERM .*si_code=SI_USER, si_pid=$$," "$trace" ||
  ! grep -qE "^$program_pid +\+\+\+ killed by SIGTERM" "$trace"; then
  fail "$program did not end by the SIGTERM (status $status): $(tail -n 2 "$trace")"
fi
echo "check-installed-program: $program ran headless, opened the photo, searched its face and read the landmark model"

# The command line answers without a display.
version=$(env -i PATH=/usr/bin:/bin HOME="$work/home" LC_ALL=C.UTF-8 timeout 30 "$program" --version) ||
  fail "$program --version failed"
[ "$version" = "pixamund 1.0" ] || fail "$program --version printed '$version'"

# The batch tool of the same prefix makes the photo from the same portrait
# (exit 0 or 1: it passes or warns, never an error).
batch=$(dirname "$program")/pixamund-batch
[ -x "$batch" ] || fail "$batch is not there"
mkdir -p "$work/out"
batch_status=0
env -i PATH=/usr/bin:/bin HOME="$work/home" LC_ALL=C.UTF-8 \
  timeout 120 "$batch" --out "$work/out" "$photo" >"$work/batch.log" 2>&1 || batch_status=$?
if [ "$batch_status" -gt 1 ] || [ ! -s "$work/out/portrait_35x45.jpg" ]; then
  cat "$work/batch.log" >&2
  fail "$batch on the portrait: status $batch_status, photo $(ls "$work/out")"
fi
echo "check-installed-program: --version answered, $batch made the photo (status $batch_status)"
