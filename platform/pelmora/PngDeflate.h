// A fast zlib stream (RFC 1950 around RFC 1951 deflate) for the filtered rows
// of large PNG images. Internal to platform/pelmora.
//
// Every byte is coded as a literal with a Huffman code fitted to each block of
// about a megabyte, except long runs of zero bytes (flat areas under the SUB
// filter), which become copies of the byte before. There is no match search,
// which is where zlib spends its time: on filtered photo rows this gives the
// size of zlib's Huffman-only strategy at several times its speed, and flat
// areas still shrink to almost nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pix::detail {

class PngLiteralDeflater final {
public:
    // rowBytes: the largest piece reserve() will be asked for. Allocates all
    // buffers here (throws std::bad_alloc); nothing allocates later.
    explicit PngLiteralDeflater(std::size_t rowBytes);
    PngLiteralDeflater(const PngLiteralDeflater&) = delete;
    PngLiteralDeflater& operator=(const PngLiteralDeflater&) = delete;

    // Room for the next `bytes` (<= rowBytes) uncompressed bytes; write them,
    // then commit(bytes). May compress a full block first.
    std::uint8_t* reserve(std::size_t bytes);
    void commit(std::size_t bytes);
    // Compresses what is left as the final block and appends the checksum.
    void finish();

    // Compressed bytes produced so far and not yet taken. The buffer holds one
    // block's worth: take the output after every commit() and after finish().
    const std::uint8_t* output() const { return out_.get(); }
    std::size_t outputSize() const { return outSize_; }
    void takeOutput() { outSize_ = 0; }

private:
    struct Run {
        std::size_t start;
        std::size_t length;
    };

    void compressBlock(bool final);
    void flushBits();

    std::size_t blockCapacity_;
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t blockSize_ = 0;
    std::unique_ptr<std::uint8_t[]> out_;
    std::size_t outSize_ = 0;
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::unique_ptr<Run[]> runs_; // zero runs of the block being compressed
    std::uint32_t adler_ = 1;
    bool headerWritten_ = false;
};

} // namespace pix::detail
