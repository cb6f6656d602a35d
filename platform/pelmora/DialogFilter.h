// Reading the library's file-dialog filter texts ("description|patterns|...",
// patterns split by ';'), so that a dialog can be built from them and a
// 1-based filter index mapped to its file-name extension.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pix {

struct DialogFilterEntry {
    std::string description;           // "Windows Bitmap (*.bmp)"
    std::vector<std::string> patterns; // {"*.bmp"}
};

// The filter's entries in order. A trailing description without patterns is
// dropped; empty patterns are skipped.
std::vector<DialogFilterEntry> ParseDialogFilter(std::string_view filter);

// The extension of the 1-based entry's first pattern, with its dot (".bmp");
// empty when the index is out of range or the pattern names no extension
// ("*.*", "*").
std::string DialogFilterExtension(std::string_view filter, int index);

} // namespace pix
