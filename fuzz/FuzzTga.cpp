// libFuzzer entry: arbitrary bytes through the TGA reader.
#include "fuzz/FuzzInput.h"
#include "platform/pelmora/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pix::fuzz::decodeAndRelease(data, size, pix::detail::DecodeTga);
    return 0;
}
