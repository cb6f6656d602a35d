#!/usr/bin/env bash
# The pure layers (image library, device layer, rendering, editor and output
# logic) must not depend on Qt Widgets. Fails on any Widgets include there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pure_dirs=(platform/text platform/pelmora platform/gdi platform/scan/core imaging editor/core output/core batch)
hits=$(grep -rnE '#\s*include\s*[<"](QtWidgets/|Q(Widget|Application|MainWindow|Dialog|MessageBox|PushButton|Label|LineEdit|AbstractSpinBox|FileDialog|ScrollArea|Menu|MenuBar|StatusBar|CheckBox|Frame|Layout|BoxLayout|Style|ProgressDialog)\b)' \
  "${pure_dirs[@]}" 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Qt Widgets used in a pure layer:" >&2
  echo "$hits" >&2
  exit 1
fi
for dir in "${pure_dirs[@]}"; do
  if [ -f "$dir/CMakeLists.txt" ] && grep -q 'Qt6::Widgets' "$dir/CMakeLists.txt"; then
    echo "$dir/CMakeLists.txt links Qt6::Widgets" >&2
    exit 1
  fi
done
echo "layering: pure layers are free of Qt Widgets"
