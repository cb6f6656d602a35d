// libFuzzer entry: arbitrary bytes through OpenDib's format detection and
// whichever reader it picks.
#include "fuzz/FuzzInput.h"
#include "platform/pelmora/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pix::fuzz::decodeAndRelease(data, size, pix::detail::DecodeStream);
    return 0;
}
