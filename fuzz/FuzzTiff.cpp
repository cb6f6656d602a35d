// libFuzzer entry: arbitrary bytes through the TIFF reader.
#include "fuzz/FuzzInput.h"
#include "platform/pelmora/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pix::fuzz::decodeAndRelease(data, size, pix::detail::DecodeTiff);
    return 0;
}
