/*
 * Puts a German message from the scan helper into the program's language: exact matches with the
 * fixed texts come first, then patterns matched by the words before their %1, and anything else is
 * returned unchanged.
 */
#include "platform/scan/core/HelperTexts.h"

#include <string>

namespace pix::scan {

std::string TranslateHelperText(std::string_view received) {
    using namespace helper_text;
    static constexpr const char* whole[] = {
        DeviceBusy,       PaperJammed,     NoSheet,     ConnectionFault,  CoverOpen,
        AccessDenied,     SettingsRefused, Unsupported, SettingsNotTaken, MemoryShortForScan,
        UnreadableFormat, NoData,          OutOfMemory,
    };
    for (const char* text : whole)
        if (received == text)
            return Translate("ScanHelperTexts", text);
    for (const char* pattern : {ScanFailed, SaneNotStarted}) {
        const std::string_view lead =
            std::string_view(pattern).substr(0, std::string_view(pattern).find("%1"));
        // What follows the lead fills %1 untranslated.
        if (received.size() >= lead.size() && received.substr(0, lead.size()) == lead)
            return FillIn(Translate("ScanHelperTexts", pattern), {received.substr(lead.size())});
    }
    return std::string(received);
}

} // namespace pix::scan
