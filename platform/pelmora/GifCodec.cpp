// GIF reading and writing through giflib.
//
// Reading: the first frame, placed on the logical screen, becomes an 8-bit
// indexed record with the frame's colour table (local, else global, else a
// grey ramp); the transparent index of the frame's graphic control extension
// and the screen outside the frame show white. Rows go straight from the LZW
// decoder into the record (interlaced ones in their pass order).
// Writing: indexed records with their own table; 24/32-bit ones with their
// colours when there are at most 256, else a median-cut palette and
// Floyd-Steinberg error diffusion. GIF has no resolution field.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pix::detail {

namespace {

// One LZW code (3 bits at the least) stands for at most 4096 pixels.
constexpr std::uint64_t kMaxPixelsPerFileByte = 4096 * 8 / 3 + 1;

// With an item size of 1, fread returns a byte count, which is what giflib compares with the
// length it asked for; a short read at the end of the file thus becomes a decoding error.
int readFromFile(GifFileType* gif, GifByteType* buffer, int length) {
    return int(std::fread(buffer, 1, std::size_t(length), static_cast<std::FILE*>(gif->UserData)));
}

// Closes the giflib handle on success and failure alike. The FILE stays open, because giflib was
// given a read function and not a file of its own.
struct GifReadCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

class GifReader final {
public:
    explicit GifReader(std::FILE* file) : file_(file), fileBytes_(streamBytes(file)) {}
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    // The record leaves the owner only after a complete decode; an error in any row gives an empty
    // result instead of a partial picture.
    TDib read() {
        int error = 0;
        gif_.reset(DGifOpen(file_, readFromFile, &error));
        if (gif_ == nullptr || !decode())
            return {};
        return dib_.release();
    }

private:
    // Turns down sizes that the file could not hold even at the best compression, before memory is
    // allocated for them. A 100-byte file may claim up to 100 * 10923 = 1092300 pixels, so 1000 x
    // 1000 passes and 2000 x 1000 does not. Both sides are 64-bit, so the products of 16-bit GIF
    // sizes do not overflow.
    bool pixelsFitData(std::uint64_t width, std::uint64_t height) const {
        return width * height <= fileBytes_ * kMaxPixelsPerFileByte;
    }

    // Walks the records up to the first image and hands over to decodeFrame. The screen size is
    // checked first, since the record is allocated at that size and not at the frame's.
    bool decode() {
        GifFileType* gif = gif_.get();
        const int screenWidth = gif->SWidth;
        const int screenHeight = gif->SHeight;
        if (!fitsImageLimit(screenWidth, screenHeight, 8) ||
            !pixelsFitData(std::uint64_t(screenWidth), std::uint64_t(screenHeight)))
            return false;
        // -1 stands for no transparent index; a real one is a byte, 0..255.
        int transparent = -1;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &type) == GIF_ERROR)
                return false;
            if (type == TERMINATE_RECORD_TYPE)
                return false; // no image at all
            if (type == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                    return false;
                // block[0] is the length of the sub-block, so its data starts at block[1]: the
                // flags, whose lowest bit says that a transparent index is present, then two bytes
                // of delay, then the index in block[4]. The length test comes first because a
                // shorter block has no such byte.
                if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 &&
                    (block[1] & 0x01) != 0)
                    transparent = block[4];
                // The sub-blocks must be read to their end, where block becomes null; otherwise
                // the next DGifGetRecordType would take extension data for a record type.
                while (block != nullptr)
                    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                        return false;
                continue;
            }
            if (type == IMAGE_DESC_RECORD_TYPE)
                return decodeFrame(transparent);
        }
    }

    bool decodeFrame(int transparent) {
        GifFileType* gif = gif_.get();
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        // The frame has its own size, independent of the screen's, and the line buffer below is
        // allocated from it, so it is checked against the file size as well.
        const GifImageDesc& frame = gif->Image;
        if (frame.Width <= 0 || frame.Height <= 0 ||
            !pixelsFitData(std::uint64_t(frame.Width), std::uint64_t(frame.Height)))
            return false;
        dib_.reset(allocateDib(gif->SWidth, gif->SHeight, 8));
        if (!dib_)
            return false;
        // A local table replaces the global one completely; the two are not merged. RGBQUAD stores
        // blue first, hence the reversed order of the members below.
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        RGBQUAD* table = dib_.get().Info->bmiColors;
        for (int i = 0; i < 256; ++i) {
            if (map != nullptr && i < map->ColorCount) {
                const GifColorType& c = map->Colors[i];
                table[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
            } else if (map == nullptr) {
                table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
            }
        }
        // The screen around the frame: the transparent index where there is
        // one, else a spare entry made white, else the background colour.
        int around = transparent;
        // Pixels with the transparent index keep their value; recolouring the table entry is
        // enough to show them white. This must come after the table has been filled from the map,
        // or the map's colour would overwrite the white.
        if (transparent >= 0 && transparent < 256) {
            table[transparent] = RGBQUAD{255, 255, 255, 0};
        } else if (map != nullptr && map->ColorCount < 256) {
            // The first index behind the map's colours: with 64 colours, entries 0..63 are taken
            // and entry 64 becomes the white one.
            around = map->ColorCount;
            table[around] = RGBQUAD{255, 255, 255, 0};
        } else {
            around = gif->SBackGroundColor;
        }
        attachPalette(dib_, 256);
        const bool covers = frame.Left == 0 && frame.Top == 0 && frame.Width >= gif->SWidth &&
                            frame.Height >= gif->SHeight;
        // The fill can be skipped only when the frame writes every pixel of the screen; otherwise
        // the uncovered pixels need a defined index.
        if (!covers)
            std::memset(dib_.get().Bits, around & 0xFF,
                        std::size_t(dib_.get().LineBytes) * std::size_t(gif->SHeight));

        // Takes the rows that cannot be decoded in place. DGifGetLine writes frame.Width pixels,
        // which may be more than a screen row has room for.
        std::vector<GifPixelType> line(std::size_t(frame.Width));
        // Interlaced rows arrive in four passes. For a height of 10 these are rows 0 and 8, then
        // 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        static constexpr int passStart[] = {0, 4, 2, 1};
        static constexpr int passStep[] = {8, 8, 4, 2};
        const int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = frame.Interlace ? passStart[pass] : 0;
            const int step = frame.Interlace ? passStep[pass] : 1;
            for (int y = start; y < frame.Height; y += step) {
                const int screenY = frame.Top + y;
                const bool inside = screenY < gif->SHeight && frame.Left < gif->SWidth;
                // Decoding straight into the record requires the row to start at the left edge and
                // to be no wider than the screen; a wider one would run past the row's end.
                const bool direct = inside && frame.Left == 0 && frame.Width <= gif->SWidth;
                GifPixelType* target = direct ? rowFromTop(dib_.get(), screenY) : line.data();
                // Rows outside the screen are decoded too, into the line buffer: the pixels form
                // one LZW stream, so skipping a row would shift those after it.
                if (DGifGetLine(gif, target, frame.Width) == GIF_ERROR)
                    return false;
                // Cuts the row at the right screen edge. With a screen 100 wide, a frame 30 wide
                // at Left 90 contributes its first 10 pixels.
                if (inside && !direct)
                    std::memcpy(rowFromTop(dib_.get(), screenY) + frame.Left, line.data(),
                                std::size_t(std::min(frame.Width, gif->SWidth - frame.Left)));
            }
        }
        return true;
    }

    std::FILE* file_;
    std::uint64_t fileBytes_;
    std::unique_ptr<GifFileType, GifReadCloser> gif_;
    DibOwner dib_;
};

// ---- writing -------------------------------------------------------------

struct Rgb {
    // Signed integers rather than bytes, because the dithering also keeps its errors in this type,
    // and these can be negative and larger than 255.
    int r, g, b;
};

// The colour of pixel x in a stored row of a 24- or 32-bit record.
inline Rgb pixelAt(const std::uint8_t* row, int x, int bytesPerPixel) {
    // The bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is not looked at.
    const std::uint8_t* p = row + std::ptrdiff_t(x) * bytesPerPixel;
    return Rgb{p[2], p[1], p[0]};
}

// Median cut over a 5-5-5 bit histogram: boxes are split at the median of
// their widest channel until there are `colours` of them; each gives the
// weighted mean of its cells.
class MedianCut final {
public:
    static constexpr int kCells = 32 * 32 * 32;

    // Keeps a reference, so the histogram must outlive this object. It needs kCells entries,
    // indexed as in cell().
    explicit MedianCut(const std::vector<std::uint32_t>& histogram) : histogram_(histogram) {}

    // Each round replaces one box by its two halves, so the list grows by one. It can end with
    // fewer than `colours` entries when no box with several occupied cells is left; callers must
    // use the size of the result.
    std::vector<Rgb> palette(int colours) {
        std::vector<Box> boxes;
        boxes.push_back(shrink(Box{{0, 0, 0}, {31, 31, 31}, 0}));
        while (int(boxes.size()) < colours) {
            // Split the box with the most pixels that can still be split.
            int best = -1;
            // A box whose longest side is 0 is a single cell and cannot be divided, however many
            // pixels it holds. On equal counts the earlier box wins.
            for (int i = 0; i < int(boxes.size()); ++i)
                if (boxes[i].count > 1 && longestSide(boxes[i]) > 0 &&
                    (best < 0 || boxes[i].count > boxes[best].count))
                    best = i;
            if (best < 0)
                break;
            Box low{}, high{};
            if (!split(boxes[best], low, high))
                break;
            boxes[best] = low;
            boxes.push_back(high);
        }
        std::vector<Rgb> colourList;
        for (const Box& box : boxes)
            colourList.push_back(mean(box));
        return colourList;
    }

private:
    struct Box {
        std::array<int, 3> lo, hi;
        std::uint64_t count;
    };

    // Five bits per channel, red on top: (31, 0, 1) gives 31744 + 1 = 31745. NearestColour and
    // choosePalette build the same key from 8-bit values by themselves, so a change of layout
    // concerns all three.
    static int cell(int r, int g, int b) { return (r << 10) | (g << 5) | b; }

    // Both bounds are inclusive, and empty cells are passed over, so visitors see n > 0.
    template <class Visit> void forEachCell(const Box& box, Visit visit) const {
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    if (const std::uint32_t n = histogram_[std::size_t(cell(r, g, b))]; n != 0)
                        visit(r, g, b, n);
    }

    // The box cut down to the cells that hold pixels, with their count.
    Box shrink(const Box& box) const {
        // Starts with the bounds reversed, so that the first occupied cell sets both of them and
        // later ones can only widen the box.
        Box out{{31, 31, 31}, {0, 0, 0}, 0};
        forEachCell(box, [&](int r, int g, int b, std::uint32_t n) {
            const int v[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                out.lo[std::size_t(c)] = std::min(out.lo[std::size_t(c)], v[c]);
                out.hi[std::size_t(c)] = std::max(out.hi[std::size_t(c)], v[c]);
            }
            out.count += n;
        });
        // With no cell visited the bounds would still be reversed; a single-cell box with count 0
        // is returned instead.
        if (out.count == 0)
            return Box{box.lo, box.lo, 0};
        return out;
    }

    static int longestSide(const Box& box) {
        int longest = 0;
        for (std::size_t c = 0; c < 3; ++c)
            longest = std::max(longest, box.hi[c] - box.lo[c]);
        return longest;
    }

    // Divides the box between two slices of its widest channel, red before green before blue on a
    // tie. Since boxes come from shrink, their first and last slices hold pixels, which leaves
    // something on both sides of the cut.
    bool split(const Box& box, Box& low, Box& high) const {
        std::size_t axis = 0;
        for (std::size_t c = 1; c < 3; ++c)
            if (box.hi[c] - box.lo[c] > box.hi[axis] - box.lo[axis])
                axis = c;
        std::array<std::uint64_t, 32> perSlice{};
        forEachCell(box, [&](int r, int g, int b, std::uint32_t n) {
            const int v[3] = {r, g, b};
            perSlice[std::size_t(v[axis])] += n;
        });
        std::uint64_t below = 0;
        int cut = box.lo[axis];
        // The loop stops before the last slice, so the upper half keeps at least that one. With
        // slices of 5, 1, 1 and 3 pixels, the first already reaches half of 10 and the cut falls
        // behind it; with 1, 1, 1 and 7 it falls behind the third.
        for (int s = box.lo[axis]; s < box.hi[axis]; ++s) {
            below += perSlice[std::size_t(s)];
            cut = s;
            if (below * 2 >= box.count)
                break;
        }
        Box a = box, b = box;
        a.hi[axis] = cut;
        b.lo[axis] = cut + 1;
        // Shrinking again drops the empty margins, so that the next choice of the widest channel
        // goes by occupied cells.
        low = shrink(a);
        high = shrink(b);
        return low.count != 0 && high.count != 0;
    }

    // Each cell counts with its middle value, v * 8 + 4: cell 31 covers 248..255 and counts as
    // 252. Three pixels in cell 10 and one in cell 12 give (3 * 84 + 100) / 4 = 88.
    Rgb mean(const Box& box) const {
        std::uint64_t sum[3] = {}, total = 0;
        forEachCell(box, [&](int r, int g, int b, std::uint32_t n) {
            sum[0] += std::uint64_t(r * 8 + 4) * n;
            sum[1] += std::uint64_t(g * 8 + 4) * n;
            sum[2] += std::uint64_t(b * 8 + 4) * n;
            total += n;
        });
        if (total == 0)
            return Rgb{box.lo[0] * 8, box.lo[1] * 8, box.lo[2] * 8};
        return Rgb{int(sum[0] / total), int(sum[1] / total), int(sum[2] / total)};
    }

    const std::vector<std::uint32_t>& histogram_;
};

// Nearest palette entry per 5-5-5 cell, found on first use.
class NearestColour final {
public:
    // The palette is held by reference and must outlive this object. -1 marks a cell that has not
    // been looked up yet.
    explicit NearestColour(const std::vector<Rgb>& palette)
        : palette_(palette), cache_(MedianCut::kCells, -1) {}

    // The first colour asked for in a cell decides the entry for the whole cell: after (8, 8, 8),
    // the colour (15, 15, 15) gets the same answer without a search. This trades a little accuracy
    // for at most one palette search per cell.
    int operator()(int r, int g, int b) {
        const int key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        int& entry = cache_[std::size_t(key)];
        if (entry < 0) {
            int bestDistance = INT32_MAX;
            for (int i = 0; i < int(palette_.size()); ++i) {
                const Rgb& p = palette_[std::size_t(i)];
                // Squared distance, at most 3 * 255 * 255 = 195075, so it fits an int and stays
                // below the starting value. On a tie the lower index is kept.
                const int d = (p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b);
                if (d < bestDistance) {
                    bestDistance = d;
                    entry = i;
                }
            }
        }
        return entry;
    }

private:
    const std::vector<Rgb>& palette_;
    std::vector<int> cache_;
};

// Reports the bytes really written; giflib treats a count below the requested length as a failure,
// which is how a full disk reaches the encoder.
int writeToFile(GifFileType* gif, const GifByteType* buffer, int length) {
    return int(std::fwrite(buffer, 1, std::size_t(length), static_cast<std::FILE*>(gif->UserData)));
}

// Serves the failure paths of GifWriter::write; on success the handle has been released and closed
// there, where the result can be checked.
struct GifWriteCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

class GifWriter final {
public:
    GifWriter(const TDib& dib, std::FILE* file) : dib_(dib), file_(file) {}

    // Settles the colour table first and opens the GIF only afterwards, so an unsupported image is
    // turned down before the encoder writes anything. Each failure sets reason.
    bool write(std::string& reason) {
        const BITMAPINFOHEADER& h = dib_.Info->bmiHeader;
        width_ = h.biWidth;
        height_ = h.biHeight;
        // GIF stores width and height in 16 bits each.
        if (width_ > 0xFFFF || height_ > 0xFFFF) {
            reason =
                Translate("GifCodec", "GIF-Bilder können höchstens 65535 × 65535 Pixel groß sein");
            return false;
        }
        const int bits = h.biBitCount;
        std::vector<GifColorType> colours;
        if (bits == 1 || bits == 4 || bits == 8) {
            // biClrUsed 0 means a full table of 2^bits entries.
            int count = 1 << bits;
            if (h.biClrUsed > 0)
                count = std::min<int>(count, int(h.biClrUsed));
            for (int i = 0; i < count; ++i) {
                const RGBQUAD& q = dib_.Info->bmiColors[i];
                colours.push_back(GifColorType{q.rgbRed, q.rgbGreen, q.rgbBlue});
            }
        } else if (bits == 24 || bits == 32) {
            bytesPerPixel_ = bits / 8;
            choosePalette();
            for (const Rgb& c : palette_)
                colours.push_back(
                    GifColorType{GifByteType(c.r), GifByteType(c.g), GifByteType(c.b)});
        } else {
            reason = FillIn(
                Translate("GifCodec",
                          "Bilder mit %1 Bit je Pixel können nicht als GIF gespeichert werden"),
                {std::to_string(bits)});
            return false;
        }
        // The colour table has 2^n entries.
        int tableBits = 1;
        // Finds the smallest n with 2^n >= the number of colours, starting at 1 because a GIF
        // table has at least two entries. 200 colours give n = 8, and the 56 entries missing up to
        // 256 are filled with black.
        while ((1 << tableBits) < int(colours.size()))
            ++tableBits;
        colours.resize(std::size_t(1) << tableBits, GifColorType{0, 0, 0});

        int error = 0;
        gif_.reset(EGifOpen(file_, writeToFile, &error));
        if (gif_ == nullptr) {
            reason =
                Translate("GifCodec", "Nicht genügend Arbeitsspeicher zum Schreiben des Bildes");
            return false;
        }
        ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
        if (map == nullptr) {
            reason =
                Translate("GifCodec", "Nicht genügend Arbeitsspeicher zum Schreiben des Bildes");
            return false;
        }
        // The table goes out as the global one and the image descriptor gets none of its own.
        // giflib copies the map, so it can be freed straight afterwards, whether or not the calls
        // succeeded.
        const bool headerWritten =
            EGifPutScreenDesc(gif_.get(), width_, height_, tableBits, 0, map) != GIF_ERROR &&
            EGifPutImageDesc(gif_.get(), 0, 0, width_, height_, false, nullptr) != GIF_ERROR;
        GifFreeMapObject(map);
        if (!headerWritten || !writeRows(bits)) {
            reason = Translate("GifCodec", "Das Bild konnte nicht als GIF kodiert werden");
            return false;
        }
        // Closing writes the end of the GIF. release() comes first so that the deleter does not
        // close the handle a second time.
        if (EGifCloseFile(gif_.release(), &error) == GIF_ERROR) {
            reason = Translate("GifCodec", "Das Bild konnte nicht als GIF kodiert werden");
            return false;
        }
        return true;
    }

private:
    // The image's own colours when there are at most 256, else median cut.
    void choosePalette() {
        // Maps each colour to its palette index, given in order of first appearance.
        std::unordered_map<std::uint32_t, int> distinct;
        std::vector<std::uint32_t> histogram(MedianCut::kCells, 0);
        bool few = true;
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* row = rowFromTop(dib_, y);
            for (int x = 0; x < width_; ++x) {
                const Rgb c = pixelAt(row, x, bytesPerPixel_);
                // Counted from the first pixel on, since it is not known until later whether the
                // histogram will be needed; this saves a second pass over the image.
                ++histogram[std::size_t(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3))];
                if (few) {
                    const std::uint32_t key = std::uint32_t(c.r << 16 | c.g << 8 | c.b);
                    // The index is the size before insertion, so indices run 0, 1, 2 without gaps.
                    // The 257th distinct colour ends the collecting.
                    if (distinct.emplace(key, int(distinct.size())).second && distinct.size() > 256)
                        few = false;
                }
            }
        }
        if (few) {
            palette_.resize(distinct.size());
            for (const auto& [key, index] : distinct)
                palette_[std::size_t(index)] =
                    Rgb{int(key >> 16), int((key >> 8) & 0xFF), int(key & 0xFF)};
            // A filled exact_ is what tells writeRows to look colours up instead of dithering; on
            // the median-cut path it stays empty.
            exact_ = std::move(distinct);
            return;
        }
        palette_ = MedianCut(histogram).palette(256);
    }

    bool writeRows(int bits) {
        std::vector<GifPixelType> line(static_cast<std::size_t>(width_));
        // Indexed pixels are unpacked to one byte each, as EGifPutLine expects.
        if (bits <= 8) {
            for (int y = 0; y < height_; ++y) {
                const std::uint8_t* row = rowFromTop(dib_, y);
                for (int x = 0; x < width_; ++x) {
                    // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 lies in byte
                    // 1 with shift 8 - 4 - 4 = 0, the low half; with 1 bit, x = 10 lies in byte 1
                    // with shift 5.
                    const int shift = 8 - bits - (x * bits) % 8;
                    line[std::size_t(x)] =
                        GifPixelType((row[x * bits / 8] >> shift) & ((1 << bits) - 1));
                }
                if (EGifPutLine(gif_.get(), line.data(), width_) == GIF_ERROR)
                    return false;
            }
            return true;
        }
        if (!exact_.empty()) {
            for (int y = 0; y < height_; ++y) {
                const std::uint8_t* row = rowFromTop(dib_, y);
                for (int x = 0; x < width_; ++x) {
                    const Rgb c = pixelAt(row, x, bytesPerPixel_);
                    // at() finds every colour, because choosePalette collected them from these
                    // same pixels.
                    line[std::size_t(x)] =
                        GifPixelType(exact_.at(std::uint32_t(c.r << 16 | c.g << 8 | c.b)));
                }
                if (EGifPutLine(gif_.get(), line.data(), width_) == GIF_ERROR)
                    return false;
            }
            return true;
        }
        // Floyd-Steinberg: 7/16 right, 3/16 below left, 5/16 below, 1/16 below
        // right; errors in sixteenths, rows one pixel wider on each side.
        NearestColour nearest(palette_);
        // Pixel x owns cell x + 1. The extra cells at both ends take the shares that fall off the
        // image, so the edge pixels need no special case.
        std::vector<Rgb> current(std::size_t(width_) + 2, Rgb{0, 0, 0});
        std::vector<Rgb> next(current.size(), Rgb{0, 0, 0});
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* row = rowFromTop(dib_, y);
            std::fill(next.begin(), next.end(), Rgb{0, 0, 0});
            for (int x = 0; x < width_; ++x) {
                const Rgb source = pixelAt(row, x, bytesPerPixel_);
                const Rgb& carried = current[std::size_t(x) + 1];
                // The carried sum is divided only here, so the shares add up without rounding each
                // one. Clamping keeps the colour in the 0..255 that the cell key in NearestColour
                // needs.
                const int r = std::clamp(source.r + carried.r / 16, 0, 255);
                const int g = std::clamp(source.g + carried.g / 16, 0, 255);
                const int b = std::clamp(source.b + carried.b / 16, 0, 255);
                const int index = nearest(r, g, b);
                line[std::size_t(x)] = GifPixelType(index);
                const Rgb& chosen = palette_[std::size_t(index)];
                // Measured from the clamped colour, so what was cut off is not passed on and
                // errors cannot build up in very bright or dark areas. An error of 16 puts 112
                // into the right neighbour, which reads it as 112 / 16 = 7.
                const int er = r - chosen.r, eg = g - chosen.g, eb = b - chosen.b;
                auto spread = [&](Rgb& cell, int weight) {
                    cell.r += er * weight;
                    cell.g += eg * weight;
                    cell.b += eb * weight;
                };
                spread(current[std::size_t(x) + 2], 7);
                spread(next[std::size_t(x)], 3);
                spread(next[std::size_t(x) + 1], 5);
                spread(next[std::size_t(x) + 2], 1);
            }
            // The errors for the row below become the current ones; the old buffer is cleared at
            // the start of the next row.
            std::swap(current, next);
            if (EGifPutLine(gif_.get(), line.data(), width_) == GIF_ERROR)
                return false;
        }
        return true;
    }

    // A reference to the caller's record, which must stay alive while the writer is used.
    const TDib& dib_;
    std::FILE* file_;
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 3;
    std::vector<Rgb> palette_;
    std::unordered_map<std::uint32_t, int> exact_;
    std::unique_ptr<GifFileType, GifWriteCloser> gif_;
};

} // namespace

TDib DecodeGif(std::FILE* file) {
    // Tested before the reader is built, as its constructor already measures the stream.
    if (file == nullptr)
        return {};
    GifReader reader(file);
    return reader.read();
}

bool EncodeGif(const TDib& dib, std::FILE* file, std::string* reason) {
    // Gives the writer a string to fill even when the caller wants no reason.
    std::string ignored;
    std::string& text = reason != nullptr ? *reason : ignored;
    if (!hasImageToSave(dib, file, text))
        return false;
    GifWriter writer(dib, file);
    return writer.write(text);
}

} // namespace pix::detail
