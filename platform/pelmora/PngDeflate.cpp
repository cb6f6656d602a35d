#include "platform/pelmora/PngDeflate.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace pix::detail {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr int kLitLenCodes = 286; // 0..255 bytes, 256 end-of-block, 257..285 match lengths
constexpr int kEndOfBlock = 256;
constexpr int kLength258 = 285; // a match of 258 bytes, no extra bits
constexpr int kMaxRun = 258;
// Zero runs shorter than this stay literals; longer ones are a literal zero
// followed by 258-byte copies of the byte before (distance 1).
constexpr std::size_t kMinRun = 1 + kMaxRun;
constexpr std::size_t kProbeStep = 256;
// Runs remembered per block; a block with more codes the rest as literals.
constexpr std::size_t kMaxRunsPerBlock = 8192;
constexpr int kCodeLengthSymbols = 19;
constexpr int kMaxLiteralBits = 15;
constexpr int kMaxCodeLengthBits = 7;

// Bytes one block can take at most: 15 bits per byte, header, padding, checksum.
std::size_t worstCompressed(std::size_t blockBytes) {
    return 2 * blockBytes + 1024;
}

// Huffman code lengths for the used symbols (freq > 0), none longer than
// maxBits; when the optimal code is too deep, frequencies are halved (keeping
// every used symbol) and the code is built again.
void huffmanLengths(const std::uint32_t* frequencies, int count, int maxBits,
                    std::uint8_t* lengths) {
    struct Node {
        std::uint32_t weight;
        int parent;
    };
    std::uint32_t freq[kLitLenCodes];
    std::copy(frequencies, frequencies + count, freq);
    for (;;) {
        int symbols[kLitLenCodes];
        int used = 0;
        for (int i = 0; i < count; ++i)
            if (freq[i] != 0)
                symbols[used++] = i;
        std::fill(lengths, lengths + count, std::uint8_t{0});
        if (used == 0)
            return;
        if (used == 1) {
            lengths[symbols[0]] = 1;
            return;
        }
        std::sort(symbols, symbols + used,
                  [&](int a, int b) { return freq[a] != freq[b] ? freq[a] < freq[b] : a < b; });

        // Two queues: leaves in weight order, then inner nodes, which are
        // made in weight order too. A parent always has a higher index.
        Node nodes[2 * kLitLenCodes];
        for (int i = 0; i < used; ++i)
            nodes[i] = Node{freq[symbols[i]], -1};
        int leaf = 0, inner = used, next = used;
        const auto lightest = [&] {
            if (leaf < used && (inner >= next || nodes[leaf].weight <= nodes[inner].weight))
                return leaf++;
            return inner++;
        };
        while (next < 2 * used - 1) {
            const int a = lightest();
            const int b = lightest();
            nodes[next] = Node{nodes[a].weight + nodes[b].weight, -1};
            nodes[a].parent = next;
            nodes[b].parent = next;
            ++next;
        }
        int depth[2 * kLitLenCodes];
        depth[next - 1] = 0;
        int deepest = 0;
        for (int i = next - 2; i >= 0; --i) {
            depth[i] = depth[nodes[i].parent] + 1;
            deepest = std::max(deepest, depth[i]);
        }
        if (deepest <= maxBits) {
            for (int i = 0; i < used; ++i)
                lengths[symbols[i]] = static_cast<std::uint8_t>(depth[i]);
            return;
        }
        for (int i = 0; i < count; ++i)
            if (freq[i] != 0)
                freq[i] = (freq[i] >> 1) | 1u;
    }
}

// Canonical codes (RFC 1951, 3.2.2), bit-reversed for LSB-first output.
void canonicalCodes(const std::uint8_t* lengths, int count, std::uint32_t* codes) {
    int perLength[kMaxLiteralBits + 1] = {};
    for (int i = 0; i < count; ++i)
        ++perLength[lengths[i]];
    perLength[0] = 0;
    std::uint32_t next[kMaxLiteralBits + 1] = {};
    std::uint32_t code = 0;
    for (int bits = 1; bits <= kMaxLiteralBits; ++bits) {
        code = (code + std::uint32_t(perLength[bits - 1])) << 1;
        next[bits] = code;
    }
    for (int i = 0; i < count; ++i) {
        const int length = lengths[i];
        codes[i] = 0;
        if (length == 0)
            continue;
        std::uint32_t c = next[length]++;
        std::uint32_t reversed = 0;
        for (int b = 0; b < length; ++b, c >>= 1)
            reversed = (reversed << 1) | (c & 1u);
        codes[i] = reversed;
    }
}

void storeLittleEndian32(std::uint8_t* out, std::uint32_t v) {
    out[0] = std::uint8_t(v);
    out[1] = std::uint8_t(v >> 8);
    out[2] = std::uint8_t(v >> 16);
    out[3] = std::uint8_t(v >> 24);
}

} // namespace

PngLiteralDeflater::PngLiteralDeflater(std::size_t rowBytes)
    : blockCapacity_(std::max(kBlockBytes, rowBytes)), block_(new std::uint8_t[blockCapacity_]),
      out_(new std::uint8_t[worstCompressed(blockCapacity_)]), runs_(new Run[kMaxRunsPerBlock]) {}

std::uint8_t* PngLiteralDeflater::reserve(std::size_t bytes) {
    if (blockSize_ + bytes > blockCapacity_)
        compressBlock(false);
    return block_.get() + blockSize_;
}

void PngLiteralDeflater::commit(std::size_t bytes) {
    blockSize_ += bytes;
}

void PngLiteralDeflater::finish() {
    compressBlock(true);
    flushBits();
    const std::uint32_t a = adler_;
    std::uint8_t* out = out_.get() + outSize_;
    out[0] = std::uint8_t(a >> 24);
    out[1] = std::uint8_t(a >> 16);
    out[2] = std::uint8_t(a >> 8);
    out[3] = std::uint8_t(a);
    outSize_ += 4;
}

void PngLiteralDeflater::flushBits() {
    while (bitCount_ > 0) {
        out_[outSize_++] = std::uint8_t(bitBuffer_);
        bitBuffer_ >>= 8;
        bitCount_ -= 8;
    }
    bitBuffer_ = 0;
    bitCount_ = 0;
}

namespace {

// Bits are collected LSB-first in a 64-bit word and stored 32 at a time; a
// code is at most 15 bits, so the word never overflows.
struct BitWriter {
    std::uint64_t bits;
    int count;
    std::uint8_t* out;

    void put(std::uint32_t code, int length) {
        bits |= std::uint64_t(code) << count;
        count += length;
        if (count >= 32) {
            storeLittleEndian32(out, std::uint32_t(bits));
            out += 4;
            bits >>= 32;
            count -= 32;
        }
    }
};

} // namespace

void PngLiteralDeflater::compressBlock(bool final) {
    if (!headerWritten_) {
        // CMF: deflate, 32 KiB window; FLG: fastest, check bits (0x7801 % 31 == 0).
        out_[outSize_++] = 0x78;
        out_[outSize_++] = 0x01;
        headerWritten_ = true;
    }
    const std::uint8_t* data = block_.get();
    const std::size_t size = blockSize_;
    adler_ = std::uint32_t(adler32(adler_, data, uInt(size)));

    // Long runs of zero bytes: flat areas under the SUB filter. Every run of
    // at least kMinRun bytes covers a multiple of kProbeStep, so only those
    // bytes are looked at until a zero is found.
    static_assert(kProbeStep < kMinRun);
    std::size_t runCount = 0;
    for (std::size_t probe = 0; probe < size && runCount < kMaxRunsPerBlock;) {
        if (data[probe] != 0) {
            probe += kProbeStep;
            continue;
        }
        std::size_t start = probe, end = probe + 1;
        while (start > 0 && data[start - 1] == 0)
            --start;
        while (end < size && data[end] == 0)
            ++end;
        if (end - start >= kMinRun)
            runs_[runCount++] = Run{start, end - start};
        probe = (end / kProbeStep + 1) * kProbeStep;
    }

    // Four tables so that runs of one byte do not wait on one counter.
    std::uint32_t counts[4][256] = {};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++counts[0][data[i]];
        ++counts[1][data[i + 1]];
        ++counts[2][data[i + 2]];
        ++counts[3][data[i + 3]];
    }
    for (; i < size; ++i)
        ++counts[0][data[i]];
    std::uint32_t freq[kLitLenCodes] = {};
    for (int s = 0; s < 256; ++s)
        freq[s] = counts[0][s] + counts[1][s] + counts[2][s] + counts[3][s];
    freq[kEndOfBlock] = 1;
    std::uint32_t copies = 0;
    for (std::size_t r = 0; r < runCount; ++r) {
        const std::size_t matches = (runs_[r].length - 1) / kMaxRun;
        freq[0] -= std::uint32_t(matches * kMaxRun);
        copies += std::uint32_t(matches);
    }
    freq[kLength258] = copies;

    std::uint8_t lengths[kLitLenCodes];
    std::uint32_t codes[kLitLenCodes];
    huffmanLengths(freq, kLitLenCodes, kMaxLiteralBits, lengths);
    canonicalCodes(lengths, kLitLenCodes, codes);
    // One distance code (distance 1), of one bit when used, else absent.
    const std::uint8_t distanceLength = copies > 0 ? 1 : 0;

    // The code lengths go out with the code-length code, as plain lengths
    // (no repeat codes).
    std::uint32_t lengthFreq[kCodeLengthSymbols] = {};
    for (const std::uint8_t l : lengths)
        ++lengthFreq[l];
    ++lengthFreq[distanceLength];
    std::uint8_t lengthLengths[kCodeLengthSymbols];
    std::uint32_t lengthCodes[kCodeLengthSymbols];
    huffmanLengths(lengthFreq, kCodeLengthSymbols, kMaxCodeLengthBits, lengthLengths);
    canonicalCodes(lengthLengths, kCodeLengthSymbols, lengthCodes);
    static constexpr std::uint8_t order[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
    int sentLengths = kCodeLengthSymbols;
    while (sentLengths > 4 && lengthLengths[order[sentLengths - 1]] == 0)
        --sentLengths;

    BitWriter w{bitBuffer_, bitCount_, out_.get() + outSize_};
    w.put(final ? 1u : 0u, 1);
    w.put(2, 2); // dynamic Huffman codes
    w.put(kLitLenCodes - 257, 5);
    w.put(0, 5); // one distance code
    w.put(std::uint32_t(sentLengths - 4), 4);
    for (int k = 0; k < sentLengths; ++k)
        w.put(lengthLengths[order[k]], 3);
    for (const std::uint8_t l : lengths)
        w.put(lengthCodes[l], lengthLengths[l]);
    w.put(lengthCodes[distanceLength], lengthLengths[distanceLength]);

    // The hot loop works on a copy of the writer: stores through its byte
    // pointer could otherwise alias the writer's own fields.
    const auto literals = [&](std::size_t from, std::size_t to) {
        BitWriter local = w;
        for (std::size_t k = from; k < to; ++k)
            local.put(codes[data[k]], lengths[data[k]]);
        w = local;
    };
    std::size_t at = 0;
    for (std::size_t r = 0; r < runCount; ++r) {
        literals(at, runs_[r].start + 1); // up to and including the run's first zero
        const std::size_t matches = (runs_[r].length - 1) / kMaxRun;
        for (std::size_t m = 0; m < matches; ++m) {
            w.put(codes[kLength258], lengths[kLength258]);
            w.put(0, 1); // distance code 0: distance 1
        }
        at = runs_[r].start + 1 + matches * kMaxRun;
    }
    literals(at, size);
    w.put(codes[kEndOfBlock], lengths[kEndOfBlock]);

    outSize_ = std::size_t(w.out - out_.get());
    bitBuffer_ = w.bits;
    bitCount_ = w.count;
    blockSize_ = 0;
}

} // namespace pix::detail
