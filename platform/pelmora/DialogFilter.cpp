/*
 * Cuts a filter text at '|' into description and pattern fields, cuts each pattern field at ';',
 * and finds an entry's extension by parsing the whole text again on each call.
 */
#include "platform/pelmora/DialogFilter.h"

namespace pix {

namespace {

// The views point into text and are valid only while its characters live. Empty pieces are kept:
// "a||b" gives "a", "" and "b", so descriptions and patterns stay paired.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<DialogFilterEntry> ParseDialogFilter(std::string_view filter) {
    std::vector<DialogFilterEntry> entries;
    if (filter.empty())
        return entries;
    const std::vector<std::string_view> fields = split(filter, '|');
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        DialogFilterEntry entry;
        entry.description = fields[i];
        for (std::string_view pattern : split(fields[i + 1], ';'))
            if (!pattern.empty())
                entry.patterns.emplace_back(pattern);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string DialogFilterExtension(std::string_view filter, int index) {
    const std::vector<DialogFilterEntry> entries = ParseDialogFilter(filter);
    if (index < 1 || std::size_t(index) > entries.size() ||
        entries[std::size_t(index) - 1].patterns.empty())
        return {};
    const std::string& pattern = entries[std::size_t(index) - 1].patterns.front();
    const std::size_t dot = pattern.rfind('.');
    // The wildcard search starts at the dot, so the leading star of "*.bmp" does no harm, while
    // "*.*" and "*.jp?" give no extension.
    if (dot == std::string::npos || pattern.find_first_of("*?", dot) != std::string::npos ||
        dot + 1 == pattern.size())
        return {};
    return pattern.substr(dot);
}

} // namespace pix
