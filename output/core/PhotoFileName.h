// The file name a photo is saved under: a name typed without an extension
// gets the extension of the save filter's chosen entry.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pix {

// One extension per entry of GetDIBSaveFilter(), in the filter's order
// (1-based filter index n picks SaveExtensions[n - 1]).
inline constexpr std::array<std::string_view, 14> SaveExtensions = {
    ".bmp", ".dib", ".gif", ".iff", ".jif", ".jpg", ".lbm",
    ".pcx", ".rle", ".tga", ".tif", ".jp2", ".png", ".pdf",
};

// True when the last path component (after the last '/') has an extension:
// a dot that is neither its first character (a hidden file's name) nor
// followed only by dots.
bool HasFileExtension(std::string_view fileName);

// fileName (UTF-8) unchanged when it has an extension, whatever the chosen
// format; otherwise with SaveExtensions[filterIndex - 1] appended, any
// trailing dots replaced. Unchanged for an index outside the table or a name
// that ends in '/' (no file name to extend).
std::string FileNameForSave(std::string_view fileName, int filterIndex);

} // namespace pix
