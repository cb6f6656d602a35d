// JPEG and PNG reading and writing against TurboJPEG on the same pixels.
//
// Inputs are made at start: a 6000 x 4000 photo-like picture compressed by
// tjCompress2 (quality 90, 4:2:0) into a temporary file for the decode
// benches, and a 6614 x 8503 24-bit record (a 56 x 72 cm sheet at 300 dpi) for
// the encode benches. Peak memory is measured in a forked child whose
// high-water mark is reset just before the decode.
#include "bench/ResidentMemory.h"
#include "bench/pelmora/PhotoPixels.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <png.h>
#include <string>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// A row takes 6000 x 3 = 18000 bytes, already a multiple of four, so the tight pitch in
// DecodeInput and the rounded pitch of the decode benches come out equal. One decoded image is
// 72,000,000 bytes, about 68.7 MiB.
constexpr int kDecodeWidth = 6000;
constexpr int kDecodeHeight = 4000;
// Here 6614 x 3 = 19842 bytes do not divide by four, so record rows carry two bytes of padding.
// Code that walks this picture must step by LineBytes, not by width x 3.
constexpr int kEncodeWidth = 6614;
constexpr int kEncodeHeight = 8503;
constexpr int kQuality = 90;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Owns one TurboJPEG handle for a scope. Copying is deleted because two copies would destroy the
// same handle.
struct TjHandle {
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle() { tjDestroy(handle); }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
    tjhandle handle;
};

using pix::bench::paintPhoto;

// Holds the same JPEG twice: in memory for TurboJPEG and as a file for OpenDib, so both sides
// decode identical bytes. An empty path means that the file could not be written.
struct DecodeInput {
    std::vector<unsigned char> jpeg;
    std::string path;
    DecodeInput() {
        const int pitch = kDecodeWidth * 3;
        std::vector<std::uint8_t> pixels(std::size_t(pitch) * kDecodeHeight);
        paintPhoto(pixels.data(), kDecodeWidth, kDecodeHeight, pitch);
        const TjHandle tj(tjInitCompress());
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // With a null pointer the library allocates the output itself, so the bytes are copied
        // into the vector before tjFree releases them. Bottom-up is not set here: the rows go in
        // just as paintPhoto laid them down.
        if (tjCompress2(tj.handle, pixels.data(), kDecodeWidth, pitch, kDecodeHeight, TJPF_BGR,
                        &out, &size, TJSAMP_420, kQuality, 0) == 0)
            jpeg.assign(out, out + size);
        tjFree(out);
        char name[] = "/tmp/pixamund-bench-XXXXXX.jpg";
        // The 4 is the length of the ".jpg" suffix that has to stay behind the replaced X's. They
        // are overwritten in place, so the name must be a writable array.
        const int fd = mkstemps(name, 4);
        if (fd >= 0) {
            path = name;
            const bool written = ::write(fd, jpeg.data(), jpeg.size()) == ssize_t(jpeg.size());
            ::close(fd);
            if (!written)
                path.clear();
        }
    }
    ~DecodeInput() {
        if (!path.empty())
            std::remove(path.c_str());
    }
    DecodeInput(const DecodeInput&) = delete;
    DecodeInput& operator=(const DecodeInput&) = delete;
};

// Built on the first call, so a run filtered to the encode benches never pays for it. Callers
// fetch it before their timed loop, which keeps the preparation out of the figures.
const DecodeInput& decodeInput() {
    static const DecodeInput input;
    return input;
}

// The reference stays valid until the program ends because the static owner keeps the pixels.
// Painting starts at the first row in memory, which a bottom-up record shows as its lowest; the
// encoders compared here read this same record, so the content is equal for both.
const pix::TDib& encodeInput() {
    static const pix::DibOwner dib = [] {
        pix::DibOwner owner(pix::newdib(kEncodeWidth, kEncodeHeight, 24, nullptr, 0));
        if (owner)
            paintPhoto(owner.get().Bits, kEncodeWidth, kEncodeHeight, owner.get().LineBytes);
        return owner;
    }();
    return dib.get();
}

// Rounds a row of 24-bit pixels up to four bytes: a width of 6614 gives (19842 + 3) & ~3 = 19844.
// The product is taken in 64 bits so that a large height cannot overflow int.
std::int64_t imageBytes(int width, int height) {
    return std::int64_t((width * 3 + 3) & ~3) * height;
}

void BM_OpenDibJpeg(benchmark::State& state) {
    const DecodeInput& in = decodeInput();
    for (auto _ : state) {
        // Opening the file, allocating the record and freeing it again are all inside the timed
        // loop, whereas the TurboJPEG benches start from bytes already in memory.
        const pix::TDib dib = pix::OpenDib(in.path.c_str(), 0, nullptr);
        if (dib.Bits == nullptr) {
            state.SkipWithError("OpenDib failed");
            break;
        }
        benchmark::DoNotOptimize(dib.Bits[0]);
        pix::deldib(dib);
    }
    // Items are pixels, 24,000,000 per iteration, so the reported items per second read as pixels
    // per second.
    state.SetItemsProcessed(state.iterations() * std::int64_t(kDecodeWidth) * kDecodeHeight);
}
// Wall time is the measure because the default, CPU time of the main thread, would miss work done
// on other threads.
BENCHMARK(BM_OpenDibJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Into freshly allocated memory, as any load must: the page faults of a new
// image count on both sides.
void BM_tjDecompress2_BGR(benchmark::State& state) {
    const DecodeInput& in = decodeInput();
    const TjHandle tj(tjInitDecompress());
    const int pitch = (kDecodeWidth * 3 + 3) & ~3;
    for (auto _ : state) {
        // Plain new[] leaves the bytes unset, so the decoder is the first to touch the pages. A
        // vector would zero them first and add a second pass over 72 MB to the timing.
        std::unique_ptr<unsigned char[]> buffer(
            new unsigned char[std::size_t(pitch) * kDecodeHeight]);
        // The bottom-up flag puts the last picture row at the start of the buffer, as a record
        // stores it.
        if (tjDecompress2(tj.handle, in.jpeg.data(), in.jpeg.size(), buffer.get(), kDecodeWidth,
                          pitch, kDecodeHeight, TJPF_BGR, TJFLAG_BOTTOMUP) != 0) {
            state.SkipWithError(tjGetErrorStr2(tj.handle));
            break;
        }
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kDecodeWidth) * kDecodeHeight);
}
BENCHMARK(BM_tjDecompress2_BGR)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into one buffer reused across iterations: decode work alone.
void BM_tjDecompress2_BGR_ReusedBuffer(benchmark::State& state) {
    const DecodeInput& in = decodeInput();
    const TjHandle tj(tjInitDecompress());
    const int pitch = (kDecodeWidth * 3 + 3) & ~3;
    // The vector zeroes its bytes here, before the loop, so the pages are already mapped when
    // timing starts.
    std::vector<unsigned char> buffer(std::size_t(pitch) * kDecodeHeight);
    for (auto _ : state) {
        if (tjDecompress2(tj.handle, in.jpeg.data(), in.jpeg.size(), buffer.data(), kDecodeWidth,
                          pitch, kDecodeHeight, TJPF_BGR, TJFLAG_BOTTOMUP) != 0) {
            state.SkipWithError(tjGetErrorStr2(tj.handle));
            break;
        }
        benchmark::DoNotOptimize(buffer[0]);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kDecodeWidth) * kDecodeHeight);
}
BENCHMARK(BM_tjDecompress2_BGR_ReusedBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs work in a forked child and gives how far its resident set rose above
// what it was at the start of work (bytes), or -1.
template <class Work> long long peakGrowth(Work work) {
    // The child works on its own copy of the variables, so the pipe is what brings its result back
    // to the parent.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        long long growth = -1;
        pix::ResetResidentPeak();
        // The baseline matters because a forked child starts with memory shared from its parent.
        // With 100,000 KiB before and a peak of 170,400 KiB, the growth is 70,400 x 1024 =
        // 72,089,600 bytes. If work fails, growth stays -1 and that is what gets sent.
        const long before = pix::ResidentKiB("VmRSS");
        if (work())
            growth = (pix::ResidentKiB("VmHWM") - before) * 1024LL;
        // The child must leave through _exit: a normal exit would run the static destructors, and
        // DecodeInput's would delete the JPEG the parent still needs.
        const bool sent = ::write(fds[1], &growth, sizeof growth) == ssize_t(sizeof growth);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    // The read blocks until the child has written or ended. The parent has to close its own write
    // end first, since otherwise a child that dies early would never produce end of file and the
    // read would hang.
    long long growth = -1;
    if (child < 0 || ::read(fds[0], &growth, sizeof growth) != ssize_t(sizeof growth))
        growth = -1;
    ::close(fds[0]);
    // Reaps the child so that it does not remain a zombie. Its exit status is not needed, as a
    // failure already shows as -1.
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return growth;
}

// Zero is a valid growth; negative values mean failure. A growth of 72,000,000 bytes gives a
// peak_per_image of exactly 1, meaning no memory beyond the image itself.
void reportPeak(benchmark::State& state, long long growth) {
    if (growth < 0) {
        state.SkipWithError("peak memory could not be measured");
        return;
    }
    const double image = double(imageBytes(kDecodeWidth, kDecodeHeight));
    state.counters["peak_MiB"] = double(growth) / (1 << 20);
    state.counters["image_MiB"] = image / (1 << 20);
    state.counters["peak_per_image"] = double(growth) / image;
}

void BM_OpenDibJpeg_PeakMemory(benchmark::State& state) {
    // The input is made in the parent before the fork, so the child inherits it and its cost is
    // not part of the growth.
    const DecodeInput& in = decodeInput();
    long long growth = -1;
    for (auto _ : state)
        growth = peakGrowth([&] {
            const pix::TDib dib = pix::OpenDib(in.path.c_str(), 0, nullptr);
            if (dib.Bits == nullptr)
                return false;
            // Freeing before the peak is read does no harm, because the high-water mark does not
            // fall when memory is released.
            pix::deldib(dib);
            return true;
        });
    reportPeak(state, growth);
}
BENCHMARK(BM_OpenDibJpeg_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_tjDecompress2_BGR_PeakMemory(benchmark::State& state) {
    const DecodeInput& in = decodeInput();
    long long growth = -1;
    for (auto _ : state)
        growth = peakGrowth([&] {
            // The handle is created inside the child, so the decoder's own working memory counts
            // towards the peak.
            const TjHandle tj(tjInitDecompress());
            const int pitch = (kDecodeWidth * 3 + 3) & ~3;
            std::unique_ptr<unsigned char[]> buffer(
                new unsigned char[std::size_t(pitch) * kDecodeHeight]);
            return tjDecompress2(tj.handle, in.jpeg.data(), in.jpeg.size(), buffer.get(),
                                 kDecodeWidth, pitch, kDecodeHeight, TJPF_BGR,
                                 TJFLAG_BOTTOMUP) == 0;
        });
    reportPeak(state, growth);
}
BENCHMARK(BM_tjDecompress2_BGR_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Output is discarded, which keeps disk speed out of the encoder's time.
FilePtr devNull() {
    return FilePtr(std::fopen("/dev/null", "wb"));
}

void BM_EncodeJpeg(benchmark::State& state) {
    const pix::TDib& dib = encodeInput();
    for (auto _ : state) {
        const FilePtr out = devNull();
        std::string reason;
        if (!pix::detail::EncodeJpeg(dib, out.get(), 300, kQuality, &reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kEncodeWidth) * kEncodeHeight);
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// flags 0: TurboJPEG's default DCT for compression (the fast integer one);
// TJFLAG_ACCURATEDCT: the accurate one.
void BM_tjCompress2(benchmark::State& state) {
    const pix::TDib& dib = encodeInput();
    const TjHandle tj(tjInitCompress());
    // The record stores its bottom row first, so the bottom-up flag is always combined with the
    // DCT flag from the benchmark's argument.
    const int flags = TJFLAG_BOTTOMUP | int(state.range(0));
    for (auto _ : state) {
        // Starting from null in every round makes the library allocate its output anew, so that
        // cost is timed too.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        const int rc = tjCompress2(tj.handle, dib.Bits, kEncodeWidth, dib.LineBytes, kEncodeHeight,
                                   TJPF_BGR, &out, &size, TJSAMP_420, kQuality, flags);
        // Released before the result is checked, so the failure path does not leak the buffer.
        tjFree(out);
        if (rc != 0) {
            state.SkipWithError(tjGetErrorStr2(tj.handle));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kEncodeWidth) * kEncodeHeight);
}
BENCHMARK(BM_tjCompress2)
    ->ArgName("accurate_dct")
    ->Arg(0)
    ->Arg(TJFLAG_ACCURATEDCT)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A sheet of the same size: passport photos (413 x 531, 35 x 45 mm at 300
// dpi) in a grid on white paper, as the sheet composer renders it.
const pix::TDib& sheetInput() {
    static const pix::DibOwner dib = [] {
        pix::DibOwner owner(pix::newdib(kEncodeWidth, kEncodeHeight, 24, nullptr, 0));
        if (!owner)
            return owner;
        const pix::TDib& d = owner.get();
        // Fills whole rows, padding included, with 255, which is white in all three channels.
        std::memset(d.Bits, 255, std::size_t(d.LineBytes) * kEncodeHeight);
        // Steps are 591 down and 473 across, and a photo is placed only if it ends before the
        // edge. Tops run from 120 to 7803 and lefts from 120 to 5796, giving 14 rows of 13 photos.
        // Passing the sheet's LineBytes as pitch lets paintPhoto write straight into place.
        for (int top = 120; top + 531 < kEncodeHeight; top += 531 + 60)
            for (int left = 120; left + 413 < kEncodeWidth; left += 413 + 60)
                paintPhoto(d.Bits + std::ptrdiff_t(top) * d.LineBytes + 3 * left, 413, 531,
                           d.LineBytes);
        return owner;
    }();
    return dib.get();
}

// arg 0: the photo; 1: the sheet.
void BM_EncodePng(benchmark::State& state) {
    // The record is picked before the loop, so building either picture is not timed.
    const pix::TDib& dib = state.range(0) == 0 ? encodeInput() : sheetInput();
    long size = 0;
    for (auto _ : state) {
        // A real temporary file is used because its length is wanted afterwards; it disappears
        // when out closes it at the end of the round.
        const FilePtr out(std::tmpfile());
        std::string reason;
        if (!out || !pix::detail::EncodePng(dib, out.get(), 300, &reason)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        // The stream position includes bytes still in the stdio buffer, so no flush is needed to
        // learn the size.
        size = std::ftell(out.get());
    }
    // Raw size leaves out row padding: 3 x 6614 x 8503 = 168,716,526 bytes. A value of 0.5 means
    // the PNG is half of that.
    state.counters["file_per_raw"] = double(size) / (3.0 * kEncodeWidth * kEncodeHeight);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kEncodeWidth) * kEncodeHeight);
}
BENCHMARK(BM_EncodePng)
    ->ArgName("sheet")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The deflate settings the PNG writer could use, on the same picture, written
// to a byte counter: time and size for choosing one.
void countBytes(png_structp png, png_bytep, png_size_t length) {
    *static_cast<std::size_t*>(png_get_io_ptr(png)) += length;
}
// Must be a real function: given a null flush, libpng falls back to its stdio one, which would
// take the byte counter for a FILE.
void noFlush(png_structp) {}

void BM_PngDeflateSetting(benchmark::State& state) {
    const pix::TDib& dib = encodeInput();
    const int level = int(state.range(0));
    const int strategy = int(state.range(1));
    const int filter = int(state.range(2));
    const int memLevel = int(state.range(3));
    std::size_t written = 0;
    for (auto _ : state) {
        // Reset each round so that the counter holds the size of one file, not a running sum.
        written = 0;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &written, countBytes, noFlush);
        png_set_IHDR(png, info, kEncodeWidth, kEncodeHeight, 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, level);
        png_set_compression_strategy(png, strategy);
        png_set_compression_mem_level(png, memLevel);
        // This buffer also sets the size of the IDAT chunks, so 256 KiB means fewer chunks and
        // fewer calls to countBytes than libpng's small default.
        png_set_compression_buffer_size(png, 256 * 1024);
        // The value is a mask of allowed filters. With a single one libpng applies it directly;
        // with PNG_ALL_FILTERS it tries several on each row and chooses, which costs time.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
        png_write_info(png, info);
        // Lets libpng swap blue and red itself, so the record's rows can be passed without a
        // converted copy. It is set after the header is written and before the first row.
        png_set_bgr(png);
        // PNG wants the top row first, so memory is walked backwards: y = 0 sends stored row 8502
        // and the last pass sends row 0.
        for (int y = 0; y < kEncodeHeight; ++y)
            png_write_row(png, dib.Bits + std::ptrdiff_t(kEncodeHeight - 1 - y) * dib.LineBytes);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    state.counters["file_per_raw"] = double(written) / (3.0 * kEncodeWidth * kEncodeHeight);
}
BENCHMARK(BM_PngDeflateSetting)
    ->ArgNames({"level", "strategy", "filter", "mem"})
    ->Args({0, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, 8}) // stored: libpng's own cost
    ->Args({1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, 8})
    ->Args({1, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB, 8})
    ->Args({1, Z_RLE, PNG_FILTER_NONE, 8})
    ->Args({1, Z_RLE, PNG_FILTER_SUB, 8})
    ->Args({1, Z_RLE, PNG_FILTER_UP, 8})
    ->Args({1, Z_RLE, PNG_FILTER_PAETH, 8})
    ->Args({1, Z_HUFFMAN_ONLY, PNG_FILTER_SUB, 8})
    ->Args({1, Z_HUFFMAN_ONLY, PNG_FILTER_SUB, 9})
    ->Args({1, Z_RLE, PNG_FILTER_SUB, 9})
    ->Args({1, Z_FIXED, PNG_FILTER_SUB, 8})
    ->Args({1, Z_HUFFMAN_ONLY, PNG_FILTER_PAETH, 8})
    ->Args({6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
