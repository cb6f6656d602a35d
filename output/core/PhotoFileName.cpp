#include "output/core/PhotoFileName.h"

namespace pix {

namespace {

std::string_view BaseName(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

// The base name without trailing dots: "foto." is "foto" with an extension to come.
std::string_view Stem(std::string_view baseName) {
    while (!baseName.empty() && baseName.back() == '.')
        baseName.remove_suffix(1);
    return baseName;
}

} // namespace

bool HasFileExtension(std::string_view fileName) {
    const std::string_view stem = Stem(BaseName(fileName));
    const std::size_t dot = stem.rfind('.');
    return dot != std::string_view::npos && dot > 0;
}

std::string FileNameForSave(std::string_view fileName, int filterIndex) {
    const std::string_view base = BaseName(fileName);
    const std::string_view stem = Stem(base);
    // An empty stem: no file name ("folder/") or a folder's own (".", "..").
    if (filterIndex < 1 || filterIndex > int(SaveExtensions.size()) || stem.empty() ||
        HasFileExtension(fileName))
        return std::string(fileName);
    std::string result(fileName.substr(0, fileName.size() - base.size()));
    result += stem;
    result += SaveExtensions[std::size_t(filterIndex) - 1];
    return result;
}

} // namespace pix
