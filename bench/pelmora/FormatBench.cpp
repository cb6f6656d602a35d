// Reading and writing every other format against its reference library on the
// same pixels, in the same run.
//
// Reading: a 6000 x 4000 photo-like picture is written once per format into a
// temporary folder (TIFF, GIF, JPEG 2000, PCX, TGA, IFF and BMP by SaveDib,
// WebP and HEIC by their libraries' encoders). BM_OpenDib opens each file;
// BM_ReferenceDecode decodes the same file with the library's own API into a
// new buffer of the record's layout (24-bit BGR, bottom-up rows, 4-byte
// aligned). The formats read by our own code compare with BM_OpenDib/BMP,
// the same pixels read from an uncompressed BMP. BM_OpenDibPeakMemory runs
// one OpenDib in a fresh process (this program with --peak-file=<path>) and
// reports how far its resident set rose (VmHWM after resetting it, minus
// VmRSS before), against the record's size.
//
// Writing: a 6614 x 8503 24-bit record (35 x 45 mm at 4800 dpi) is saved
// through SaveDib for every save-filter entry; BM_ReferenceJp2Encode is
// OpenJPEG's own encoder with the writer's settings and both cores. Files go
// to $PIXAMUND_BENCH_DIR, else /dev/shm, else $TMPDIR: a memory file system
// keeps the disk's speed out of the codecs' figures. After timing, each saved
// file is opened again with OpenDib and its size checked.
//
// Run: format_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//      --benchmark_report_aggregates_only=true
// Random interleaving matters here: on a virtual machine the cost of faulting
// in a new 69 MiB record changes several-fold over a run (with and without
// huge pages), which otherwise favours whichever side ran later.
#include "bench/ResidentMemory.h"
#include "bench/RunBenchmarks.h"
#include "bench/pelmora/PhotoPixels.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <libheif/heif.h>
#include <map>
#include <memory>
#include <openjpeg.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <tiffio.h>
#include <unistd.h>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

namespace {

namespace fs = std::filesystem;

constexpr int kDecodeWidth = 6000;
constexpr int kDecodeHeight = 4000;
constexpr int kEncodeWidth = 6614;
constexpr int kEncodeHeight = 8503;
constexpr int kDpi = 4800;
// The JPEG 2000 writer's tile side for images larger than one tile.
constexpr int kJp2TileSide = 384;

enum Format : int { Tiff, Gif, Jp2, Webp, Heic, Pcx, Tga, Ilbm, Bmp };
constexpr const char* kFormatNames[] = {"TIFF", "GIF", "JP2", "WebP", "HEIC",
                                        "PCX",  "TGA", "IFF", "BMP"};
// Save-filter entry writing each format (0: written by its library's encoder here).
constexpr int kSaveEntry[] = {11, 3, 12, 0, 0, 8, 10, 4, 1};

std::int64_t recordBytes(int width, int height, int bitCount) {
    return std::int64_t((width * bitCount + 31) / 32 * 4) * height;
}

// The folder for every file of the run, removed with what is in it at exit.
class BenchFolder {
public:
    BenchFolder() {
        fs::path base;
        if (const char* chosen = std::getenv("PIXAMUND_BENCH_DIR"); chosen != nullptr)
            base = chosen;
        else if (fs::is_directory("/dev/shm"))
            base = "/dev/shm";
        else
            base = fs::temp_directory_path();
        std::string name = (base / "pixamund-format-bench-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr)
            path_ = name;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& benchFolder() {
    static const BenchFolder folder;
    return folder.path();
}

pix::DibOwner photoRecord(int width, int height) {
    pix::DibOwner owner(pix::newdib(width, height, 24, nullptr, 0));
    if (owner) {
        const pix::TDib& d = owner.get();
        // paintPhoto fills rows top first; the record stores them bottom-up.
        pix::bench::paintPhoto(d.Bits + std::ptrdiff_t(height - 1) * d.LineBytes, width, height,
                               -std::ptrdiff_t(d.LineBytes));
    }
    return owner;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    struct stat st {};
    if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) {
        bytes.resize(std::size_t(st.st_size));
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
    }
    std::fclose(f);
    return bytes;
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

// The decode photo as top-down B,G,R rows without padding.
std::vector<std::uint8_t> topDownBgr(const pix::TDib& dib) {
    const std::size_t rowBytes = std::size_t(kDecodeWidth) * 3;
    std::vector<std::uint8_t> bgr(rowBytes * kDecodeHeight);
    for (int y = 0; y < kDecodeHeight; ++y)
        std::memcpy(bgr.data() + std::size_t(y) * rowBytes,
                    dib.Bits + std::ptrdiff_t(kDecodeHeight - 1 - y) * dib.LineBytes, rowBytes);
    return bgr;
}

bool writeWebp(const pix::TDib& dib, const std::string& path) {
    const std::vector<std::uint8_t> bgr = topDownBgr(dib);
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeBGR(bgr.data(), kDecodeWidth, kDecodeHeight, kDecodeWidth * 3, 90.0f, &out);
    const bool ok = size > 0 && writeFile(path, out, size);
    WebPFree(out);
    return ok;
}

bool writeHeic(const pix::TDib& dib, const std::string& path) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
                  heif_error_Ok &&
              heif_encoder_set_lossy_quality(encoder, 90).code == heif_error_Ok &&
              heif_image_create(kDecodeWidth, kDecodeHeight, heif_colorspace_RGB,
                                heif_chroma_interleaved_RGB, &image)
                      .code == heif_error_Ok &&
              heif_image_add_plane(image, heif_channel_interleaved, kDecodeWidth, kDecodeHeight, 8)
                      .code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        std::uint8_t* rgb = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < kDecodeHeight; ++y) {
            const std::uint8_t* in =
                dib.Bits + std::ptrdiff_t(kDecodeHeight - 1 - y) * dib.LineBytes;
            std::uint8_t* out = rgb + std::ptrdiff_t(y) * stride;
            for (int x = 0; x < kDecodeWidth; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
                 heif_error_Ok &&
             heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    }
    if (image != nullptr)
        heif_image_release(image);
    if (encoder != nullptr)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

// The decode inputs, made on first use: one file per format.
const std::string& decodeFile(Format format) {
    static std::map<Format, std::string> files;
    if (auto it = files.find(format); it != files.end())
        return it->second;
    static const pix::DibOwner photo = photoRecord(kDecodeWidth, kDecodeHeight);
    std::string path = (benchFolder() / (std::string("decode.") + kFormatNames[format])).string();
    bool made = false;
    if (photo && !benchFolder().empty()) {
        if (kSaveEntry[format] != 0) {
            pix::SaveOptions options;
            options.filterIndex = kSaveEntry[format];
            options.dotsPerInch = 300;
            std::string reason;
            made = pix::SaveDib(photo.get(), path.c_str(), options, &reason);
        } else {
            made = format == Webp ? writeWebp(photo.get(), path) : writeHeic(photo.get(), path);
        }
    }
    return files[format] = made ? path : std::string();
}

void setFormatLabel(benchmark::State& state, Format format, const std::string& path) {
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    state.SetLabel(std::string(kFormatNames[format]) + ", file " +
                   std::to_string(error ? 0 : bytes >> 10) + " KiB");
}

// ---- reading ---------------------------------------------------------------

void BM_OpenDib(benchmark::State& state) {
    const auto format = Format(state.range(0));
    const std::string& path = decodeFile(format);
    if (path.empty()) {
        state.SkipWithError("the input file could not be made");
        return;
    }
    for (auto _ : state) {
        const pix::TDib dib = pix::OpenDib(path.c_str(), 0, nullptr);
        if (dib.Bits == nullptr) {
            state.SkipWithError("OpenDib failed");
            break;
        }
        benchmark::DoNotOptimize(dib.Bits[0]);
        pix::deldib(dib);
    }
    setFormatLabel(state, format, path);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kDecodeWidth) * kDecodeHeight);
}
BENCHMARK(BM_OpenDib)
    ->ArgName("format")
    ->DenseRange(Tiff, Bmp)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A new record-shaped buffer per decode: its page faults count, as for OpenDib.
struct Bgr24Buffer {
    int pitch = (kDecodeWidth * 3 + 3) & ~3;
    std::unique_ptr<std::uint8_t[]> bytes;
    Bgr24Buffer() : bytes(new std::uint8_t[std::size_t(pitch) * kDecodeHeight]) {}
    std::uint8_t* rowFromTop(std::uint32_t y) const {
        return bytes.get() + std::ptrdiff_t(kDecodeHeight - 1 - std::int64_t(y)) * pitch;
    }
};

void swapRgbInto(const std::uint8_t* rgb, std::uint8_t* bgr, std::uint32_t count) {
    for (std::uint32_t x = 0; x < count; ++x, rgb += 3, bgr += 3) {
        bgr[0] = rgb[2];
        bgr[1] = rgb[1];
        bgr[2] = rgb[0];
    }
}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff's strip reader into a strip buffer, rows swapped into place.
bool referenceTiff(const std::string& path) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    TIFF* tif = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (tif == nullptr)
        return false;
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const Bgr24Buffer out;
    std::vector<std::uint8_t> strip(std::size_t(TIFFStripSize(tif)));
    bool ok = true;
    for (tstrip_t s = 0; ok && s < TIFFNumberOfStrips(tif); ++s) {
        ok = TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(strip.size())) >= 0;
        const std::uint32_t first = s * rowsPerStrip;
        for (std::uint32_t k = 0; ok && k < rowsPerStrip && first + k < kDecodeHeight; ++k)
            swapRgbInto(strip.data() + std::size_t(k) * kDecodeWidth * 3, out.rowFromTop(first + k),
                        kDecodeWidth);
    }
    TIFFClose(tif);
    benchmark::DoNotOptimize(out.bytes[0]);
    return ok;
}

// giflib's whole-file reader, then the colour table looked up into BGR.
bool referenceGif(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr)
        return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) {
        const SavedImage& frame = gif->SavedImages[0];
        const ColorMapObject* map =
            frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
        std::uint8_t table[256][3] = {};
        for (int i = 0; map != nullptr && i < map->ColorCount; ++i) {
            table[i][0] = map->Colors[i].Blue;
            table[i][1] = map->Colors[i].Green;
            table[i][2] = map->Colors[i].Red;
        }
        const Bgr24Buffer out;
        for (std::uint32_t y = 0; y < kDecodeHeight; ++y) {
            const GifByteType* in = frame.RasterBits + std::size_t(y) * kDecodeWidth;
            std::uint8_t* row = out.rowFromTop(y);
            for (int x = 0; x < kDecodeWidth; ++x, row += 3)
                std::memcpy(row, table[in[x]], 3);
        }
        benchmark::DoNotOptimize(out.bytes[0]);
    }
    DGifCloseFile(gif, &error);
    return ok;
}

void opjQuiet(const char*, void*) {}

unsigned coreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// OpenJPEG on every core tile by tile into a tile buffer, each tile's three
// planes interleaved as BGR into place. On the writer's tiled files this is
// the library's fastest decode (opj_decode of the whole image fills 32-bit
// planes of the whole image first, and is slower).
bool referenceJp2(const std::string& path) {
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    opj_set_info_handler(codec, opjQuiet, nullptr);
    opj_set_warning_handler(codec, opjQuiet, nullptr);
    opj_set_error_handler(codec, opjQuiet, nullptr);
    opj_dparameters_t parameters{};
    opj_set_default_decoder_parameters(&parameters);
    bool ok = stream != nullptr && opj_setup_decoder(codec, &parameters) &&
              opj_codec_set_threads(codec, int(coreCount())) &&
              opj_read_header(stream, codec, &image) && image->numcomps >= 3;
    const Bgr24Buffer out;
    std::vector<std::uint8_t> tile;
    while (ok) {
        OPJ_UINT32 index = 0, size = 0, components = 0;
        OPJ_INT32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        OPJ_BOOL goOn = OPJ_FALSE;
        ok = opj_read_tile_header(codec, stream, &index, &size, &x0, &y0, &x1, &y1, &components,
                                  &goOn);
        if (!ok || !goOn)
            break;
        tile.resize(std::max<std::size_t>(tile.size(), size));
        ok = opj_decode_tile_data(codec, index, tile.data(), size, stream);
        const auto width = std::size_t(x1 - x0);
        const std::size_t plane = width * std::size_t(y1 - y0);
        for (OPJ_INT32 y = y0; ok && y < y1; ++y) {
            const std::uint8_t* r = tile.data() + std::size_t(y - y0) * width;
            std::uint8_t* row = out.rowFromTop(std::uint32_t(y)) + std::size_t(x0) * 3;
            for (std::size_t x = 0; x < width; ++x, row += 3) {
                row[0] = r[x + 2 * plane];
                row[1] = r[x + plane];
                row[2] = r[x];
            }
        }
    }
    ok = ok && opj_end_decompress(codec, stream);
    benchmark::DoNotOptimize(out.bytes[0]);
    if (image != nullptr)
        opj_image_destroy(image);
    if (stream != nullptr)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return ok;
}

// libwebp straight into the buffer (bottom-up through its flip option).
bool referenceWebp(const std::string& path) {
    const std::vector<std::uint8_t> data = readFile(path);
    const Bgr24Buffer out;
    WebPDecoderConfig config{};
    WebPInitDecoderConfig(&config);
    config.options.flip = 1;
    config.output.colorspace = MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.bytes.get();
    config.output.u.RGBA.stride = out.pitch;
    config.output.u.RGBA.size = std::size_t(out.pitch) * kDecodeHeight;
    const bool ok = WebPDecode(data.data(), data.size(), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    benchmark::DoNotOptimize(out.bytes[0]);
    return ok;
}

// libheif into its interleaved RGB plane, rows swapped into place.
bool referenceHeic(const std::string& path) {
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    bool ok =
        heif_context_read_from_file(context, path.c_str(), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
                .code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        const std::uint8_t* rgb =
            heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        const Bgr24Buffer out;
        for (std::uint32_t y = 0; y < kDecodeHeight; ++y)
            swapRgbInto(rgb + std::ptrdiff_t(y) * stride, out.rowFromTop(y), kDecodeWidth);
        benchmark::DoNotOptimize(out.bytes[0]);
    }
    if (image != nullptr)
        heif_image_release(image);
    if (handle != nullptr)
        heif_image_handle_release(handle);
    heif_context_free(context);
    return ok;
}

void BM_ReferenceDecode(benchmark::State& state) {
    const auto format = Format(state.range(0));
    const std::string& path = decodeFile(format);
    if (path.empty()) {
        state.SkipWithError("the input file could not be made");
        return;
    }
    using Decode = bool (*)(const std::string&);
    const Decode decode = format == Tiff   ? referenceTiff
                          : format == Gif  ? referenceGif
                          : format == Jp2  ? referenceJp2
                          : format == Webp ? referenceWebp
                                           : referenceHeic;
    for (auto _ : state)
        if (!decode(path)) {
            state.SkipWithError("the reference decode failed");
            break;
        }
    setFormatLabel(state, format, path);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kDecodeWidth) * kDecodeHeight);
}
BENCHMARK(BM_ReferenceDecode)
    ->ArgName("format")
    ->DenseRange(Tiff, Heic)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One OpenDib in this process, which has just started (--peak-file): how far
// its resident set rose above what it was before (bytes), and the record's
// size; -1 when the file does not open.
struct Peak {
    long long growth = -1;
    long long record = -1;
};
Peak measureOpenDib(const char* path) {
    Peak peak;
    pix::ResetResidentPeak();
    const long before = pix::ResidentKiB("VmRSS");
    const pix::TDib dib = pix::OpenDib(path, 0, nullptr);
    if (dib.Bits != nullptr) {
        peak.growth = (pix::ResidentKiB("VmHWM") - before) * 1024LL;
        peak.record = recordBytes(dib.Info->bmiHeader.biWidth, dib.Info->bmiHeader.biHeight,
                                  dib.Info->bmiHeader.biBitCount);
        pix::deldib(dib);
    }
    return peak;
}

// Runs this program again with --peak-file=<path> and reads its answer: a
// fresh process, whose heap holds nothing the decode could reuse.
Peak openDibPeak(const std::string& path) {
    const std::string command =
        "/proc/" + std::to_string(::getpid()) + "/exe --peak-file='" + path + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr)
        return {};
    Peak peak;
    if (std::fscanf(child, "%lld %lld", &peak.growth, &peak.record) != 2)
        peak = {};
    ::pclose(child);
    return peak;
}

void BM_OpenDibPeakMemory(benchmark::State& state) {
    const auto format = Format(state.range(0));
    const std::string& path = decodeFile(format);
    if (path.empty()) {
        state.SkipWithError("the input file could not be made");
        return;
    }
    Peak peak;
    for (auto _ : state)
        peak = openDibPeak(path);
    if (peak.growth < 0) {
        state.SkipWithError("peak memory could not be measured");
        return;
    }
    setFormatLabel(state, format, path);
    state.counters["peak_MiB"] = double(peak.growth) / (1 << 20);
    state.counters["record_MiB"] = double(peak.record) / (1 << 20);
    state.counters["peak_per_record"] = double(peak.growth) / double(peak.record);
}
BENCHMARK(BM_OpenDibPeakMemory)
    ->ArgName("format")
    ->DenseRange(Tiff, Bmp)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- writing ---------------------------------------------------------------

const pix::TDib& encodeInput() {
    static const pix::DibOwner photo = photoRecord(kEncodeWidth, kEncodeHeight);
    return photo.get();
}

constexpr const char* kEntryNames[] = {"",    "BMP", "DIB", "GIF", "IFF", "JIF", "JPG", "LBM",
                                       "PCX", "RLE", "TGA", "TIF", "JP2", "PNG", "PDF"};

void BM_SaveDib(benchmark::State& state) {
    const int entry = int(state.range(0));
    const pix::TDib& dib = encodeInput();
    const std::string path = (benchFolder() / (std::string("save.") + kEntryNames[entry])).string();
    pix::SaveOptions options;
    options.filterIndex = entry;
    options.dotsPerInch = kDpi;
    for (auto _ : state) {
        std::string reason;
        if (!pix::SaveDib(dib, path.c_str(), options, &reason)) {
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    state.SetLabel(std::string(kEntryNames[entry]) + ", file " +
                   std::to_string(error ? 0 : bytes >> 10) + " KiB");
    state.SetItemsProcessed(state.iterations() * std::int64_t(kEncodeWidth) * kEncodeHeight);
    // What was saved opens again at its size (PDF is written, not read).
    if (entry != 14) {
        const pix::TDib back = pix::OpenDib(path.c_str(), 0, nullptr);
        const bool same = back.Bits != nullptr && back.Info->bmiHeader.biWidth == kEncodeWidth &&
                          back.Info->bmiHeader.biHeight == kEncodeHeight;
        if (back.Bits != nullptr)
            pix::deldib(back);
        if (!same)
            state.SkipWithError("the saved file does not open again at its size");
    }
    fs::remove(path, error);
}
BENCHMARK(BM_SaveDib)
    ->ArgName("entry")
    ->DenseRange(1, 14)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// OpenJPEG's encoder with the JPEG 2000 writer's settings (lossless 5/3
// wavelet, colour transform, one layer, six resolutions, 384 x 384 tiles) on
// every core, into memory.
struct MemoryStream {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};
OPJ_SIZE_T memoryWrite(void* buffer, OPJ_SIZE_T length, void* user) {
    auto* out = static_cast<MemoryStream*>(user);
    if (out->position + length > out->bytes.size())
        out->bytes.resize(out->position + length);
    std::memcpy(out->bytes.data() + out->position, buffer, length);
    out->position += length;
    return length;
}
OPJ_OFF_T memorySkip(OPJ_OFF_T bytes, void* user) {
    static_cast<MemoryStream*>(user)->position += std::size_t(bytes);
    return bytes;
}
OPJ_BOOL memorySeek(OPJ_OFF_T position, void* user) {
    static_cast<MemoryStream*>(user)->position = std::size_t(position);
    return OPJ_TRUE;
}

void BM_ReferenceJp2Encode(benchmark::State& state) {
    const pix::TDib& dib = encodeInput();
    std::size_t size = 0;
    for (auto _ : state) {
        opj_image_cmptparm_t parts[3]{};
        for (opj_image_cmptparm_t& part : parts) {
            part.dx = part.dy = 1;
            part.w = kEncodeWidth;
            part.h = kEncodeHeight;
            part.prec = 8;
        }
        opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
        image->x1 = kEncodeWidth;
        image->y1 = kEncodeHeight;
        for (int y = 0; y < kEncodeHeight; ++y) {
            const std::uint8_t* row =
                dib.Bits + std::ptrdiff_t(kEncodeHeight - 1 - y) * dib.LineBytes;
            const std::size_t base = std::size_t(y) * kEncodeWidth;
            for (int x = 0; x < kEncodeWidth; ++x, row += 3) {
                image->comps[0].data[base + std::size_t(x)] = row[2];
                image->comps[1].data[base + std::size_t(x)] = row[1];
                image->comps[2].data[base + std::size_t(x)] = row[0];
            }
        }
        opj_cparameters_t parameters{};
        opj_set_default_encoder_parameters(&parameters);
        parameters.tcp_numlayers = 1;
        parameters.tcp_rates[0] = 0;
        parameters.cp_disto_alloc = 1;
        parameters.irreversible = 0;
        parameters.tcp_mct = 1;
        parameters.numresolution = 6;
        parameters.tile_size_on = OPJ_TRUE;
        parameters.cp_tdx = parameters.cp_tdy = kJp2TileSide;
        opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
        opj_set_info_handler(codec, opjQuiet, nullptr);
        opj_set_warning_handler(codec, opjQuiet, nullptr);
        opj_set_error_handler(codec, opjQuiet, nullptr);
        MemoryStream out;
        opj_stream_t* stream = opj_stream_create(64 * 1024, OPJ_FALSE);
        opj_stream_set_user_data(stream, &out, nullptr);
        opj_stream_set_write_function(stream, memoryWrite);
        opj_stream_set_skip_function(stream, memorySkip);
        opj_stream_set_seek_function(stream, memorySeek);
        const bool ok = opj_setup_encoder(codec, &parameters, image) &&
                        opj_codec_set_threads(codec, int(coreCount())) &&
                        opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                        opj_end_compress(codec, stream);
        opj_stream_destroy(stream);
        opj_destroy_codec(codec);
        opj_image_destroy(image);
        if (!ok) {
            state.SkipWithError("OpenJPEG's encoder failed");
            return;
        }
        size = out.bytes.size();
    }
    state.SetLabel("JP2, file " + std::to_string(size >> 10) + " KiB");
    state.SetItemsProcessed(state.iterations() * std::int64_t(kEncodeWidth) * kEncodeHeight);
}
BENCHMARK(BM_ReferenceJp2Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kPeakFlag = "--peak-file=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kPeakFlag)) {
        const Peak peak = measureOpenDib(argv[1] + kPeakFlag.size());
        std::printf("%lld %lld\n", peak.growth, peak.record);
        return peak.growth < 0 ? 1 : 0;
    }
    return pix::RunBenchmarks(argc, argv);
}
