/*
 * Keeps one process-wide translator pointer, read afresh by each Translate call, and fills
 * numbered markers in a separate step that knows nothing of translation.
 */
#include "platform/text/Translate.h"

#include <atomic>

namespace pix {
namespace {

std::atomic<TextTranslator> installedTranslator{nullptr};

} // namespace

void SetTextTranslator(TextTranslator translator) {
    installedTranslator.store(translator, std::memory_order_release);
}

std::string Translate(const char* context, const char* sourceText) {
    const TextTranslator translator = installedTranslator.load(std::memory_order_acquire);
    // A null source text gives an empty string and never reaches the translator.
    if (translator == nullptr || sourceText == nullptr)
        return sourceText != nullptr ? std::string(sourceText) : std::string();
    return translator(context, sourceText);
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // FillIn("%1: %3", {"a"}) gives "a: %3": index 0 exists, index 2 does not, so the '%' is
        // copied and the '3' follows as ordinary text.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const std::size_t index = std::size_t(pattern[i + 1] - '1');
            if (index < args.size()) {
                out += *(args.begin() + index);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace pix
