/*
 * Finds the codestream in a JPEG 2000 file by hopping from box to box, reading box headers and a
 * few short payloads but no image data. ReadJp2Layout clears the caller's record and hands it to a
 * Jp2Walker, which fills it in as it goes. The walker's top loop descends into the JP2 header box,
 * and from there into the colour and resolution boxes; all levels step with the same next() and
 * share the counters kept in the record. The walk ends at the first codestream box, so boxes after
 * it are not seen. The resolution getters work later, from the stored fractions alone.
 */
#include "platform/pelmora/Jp2Layout.h"

#include "platform/pelmora/LegacyCodecSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace pix::detail {

namespace {

// A resolution box's fields: two numerators and denominators, two exponents.
constexpr std::size_t kResolutionBytes = 10;
// A colour box's fields before its profile: method, precedence,
// approximation; then a 32-bit enumerated space for method 1.
constexpr std::size_t kColourFieldBytes = 3;

// Works in double and rounds once at the end. For 300 dpi stored as 1500 / 127 * 10^3 the value is
// 11811.02, giving 11811. A tiny fraction can also round to 0, which callers read as no
// resolution.
std::int32_t perMetre(std::uint16_t numerator, std::uint16_t denominator, std::int8_t exponent) {
    if (numerator == 0 || denominator == 0)
        return 0;
    const double value = double(numerator) / double(denominator) * std::pow(10.0, exponent);
    // Checked before the rounding, because lround's result is unspecified when the value does not
    // fit a long.
    if (!(value < double(std::numeric_limits<std::int32_t>::max())))
        return 0;
    return std::int32_t(std::lround(value));
}

// One box as next() leaves it. begin <= end holds for open boxes too, so end - begin cannot wrap.
struct Box {
    std::uint32_t type = 0;
    std::uint64_t begin = 0; // the payload's first byte
    std::uint64_t end = 0;   // just past the box
    bool open = false;       // length 0 or past its container's end
};

// Keeps a reference to the caller's layout, which must outlive the walker.
class Jp2Walker {
public:
    Jp2Walker(std::FILE* file, std::uint64_t fileBytes, Jp2Layout& layout)
        : file_(file), fileBytes_(fileBytes), layout_(layout) {}

    bool run() {
        std::uint8_t magic[4] = {};
        if (fileBytes_ < sizeof magic || !read(0, magic, sizeof magic))
            return false;
        // A bare codestream starts with its SOC and SIZ markers, where a JP2 file has a box
        // length.
        if (std::memcmp(magic, "\xFF\x4F\xFF\x51", 4) == 0) {
            layout_.bare = true;
            layout_.codestreamOffset = 0;
            layout_.codestreamLength = fileBytes_;
            return true;
        }
        for (std::uint64_t at = 0; at + 8 <= fileBytes_;) {
            Box box;
            if (!next(at, fileBytes_, box))
                return false;
            // Tested before box.open, since a codestream box is accepted even when its length is 0
            // or runs too far.
            if (box.type == fourCc("jp2c")) {
                layout_.codestreamOffset = box.begin;
                layout_.codestreamLength = box.end - box.begin;
                return true;
            }
            // Only the codestream box may reach to the file's end.
            if (box.open || (box.type == fourCc("jp2h") && !header(box)))
                return false;
            at = box.end;
        }
        return false;
    }

private:
    bool read(std::uint64_t at, void* data, std::size_t count) {
        // Counted before the read, so a failed read is charged as well.
        layout_.bytesRead += count;
        return readExactly(file_, at, data, count);
    }

    // The box at `at` in a container ending at `end`.
    bool next(std::uint64_t at, std::uint64_t end, Box& box) {
        // The count spans all nesting levels. Callers loop only while at + 8 <= end, so end - at
        // cannot wrap.
        if (++layout_.boxesVisited > kMaxJp2Boxes || end - at < 8)
            return false;
        BoxHeader head;
        if (!readBoxHeader(file_, at, head))
            return false;
        layout_.bytesRead += head.headerBytes;
        // A header with an extended length is longer than the 8 bytes checked above and could
        // cross the container's end.
        if (head.headerBytes > end - at)
            return false;
        box.type = head.type;
        box.begin = at + head.headerBytes;
        // Compares with the room left instead of adding first, so a huge 64-bit length cannot
        // overflow. With at = 50, end = 120 and length = 100 only 70 bytes remain: the box is open
        // and ends at 120.
        box.open = head.length == 0 || head.length < head.headerBytes || head.length > end - at;
        box.end = box.open ? end : at + head.length;
        return true;
    }

    // The JP2 header box's children.
    bool header(const Box& jp2h) {
        for (std::uint64_t at = jp2h.begin; at + 8 <= jp2h.end;) {
            Box box;
            if (!next(at, jp2h.end, box) || box.open)
                return false;
            switch (box.type) {
            case fourCc("pclr"):
                layout_.palette = true;
                break;
            case fourCc("cmap"):
                layout_.componentMapping = true;
                break;
            case fourCc("cdef"):
                layout_.channelDefinition = true;
                break;
            case fourCc("colr"):
                // Method 0 doubles as "none read yet": later colour boxes are skipped once a
                // nonzero method is stored.
                if (layout_.colourMethod == 0 && !colour(box))
                    return false;
                break;
            case fourCc("res "):
                if (!resolutions(box))
                    return false;
                break;
            default:
                break;
            }
            at = box.end;
        }
        // Fewer than 8 bytes left over at the end are ignored.
        return true;
    }

    // Records where a profile lies without reading it. Methods other than 1 to 3 are kept as a
    // number only.
    bool colour(const Box& colr) {
        std::uint8_t fields[kColourFieldBytes + 4] = {};
        const std::uint64_t bytes = colr.end - colr.begin;
        if (bytes < kColourFieldBytes || !read(colr.begin, fields, kColourFieldBytes))
            return false;
        layout_.colourMethod = fields[0];
        if (fields[0] == 1) {
            if (bytes < sizeof fields || !read(colr.begin + kColourFieldBytes, fields + 3, 4))
                return false;
            layout_.enumeratedColourSpace = readBe32(fields + 3);
        } else if (fields[0] == 2 || fields[0] == 3) {
            layout_.iccOffset = colr.begin + kColourFieldBytes;
            layout_.iccLength = bytes - kColourFieldBytes;
        }
        return true;
    }

    // The resolution superbox's capture and display boxes.
    bool resolutions(const Box& res) {
        for (std::uint64_t at = res.begin; at + 8 <= res.end;) {
            Box box;
            if (!next(at, res.end, box) || box.open)
                return false;
            // Other children are stepped over; a repeated box overwrites the earlier one.
            Jp2Resolution* into = box.type == fourCc("resc")   ? &layout_.capture
                                  : box.type == fourCc("resd") ? &layout_.display
                                                               : nullptr;
            if (into != nullptr) {
                std::uint8_t f[kResolutionBytes] = {};
                if (box.end - box.begin < sizeof f || !read(box.begin, f, sizeof f))
                    return false;
                into->present = true;
                // The vertical pair comes first in the file, and the exponents follow both pairs.
                into->verticalNumerator = readBe16(f);
                into->verticalDenominator = readBe16(f + 2);
                into->horizontalNumerator = readBe16(f + 4);
                into->horizontalDenominator = readBe16(f + 6);
                // Exponents are signed bytes: 0xFE means 10^-2.
                into->verticalExponent = std::int8_t(f[8]);
                into->horizontalExponent = std::int8_t(f[9]);
            }
            at = box.end;
        }
        return true;
    }

    std::FILE* file_;
    std::uint64_t fileBytes_;
    Jp2Layout& layout_;
};

} // namespace

std::int32_t Jp2Resolution::horizontalPerMetre() const {
    return present ? perMetre(horizontalNumerator, horizontalDenominator, horizontalExponent) : 0;
}

std::int32_t Jp2Resolution::verticalPerMetre() const {
    return present ? perMetre(verticalNumerator, verticalDenominator, verticalExponent) : 0;
}

// Each axis falls back by itself, so one may come from the capture box and the other from the
// display box.
std::int32_t Jp2Layout::horizontalPerMetre() const {
    const std::int32_t captured = capture.horizontalPerMetre();
    return captured > 0 ? captured : display.horizontalPerMetre();
}

std::int32_t Jp2Layout::verticalPerMetre() const {
    const std::int32_t captured = capture.verticalPerMetre();
    return captured > 0 ? captured : display.verticalPerMetre();
}

// On failure the record keeps whatever was gathered up to that point.
bool ReadJp2Layout(std::FILE* file, std::uint64_t fileBytes, Jp2Layout& layout) {
    layout = {};
    if (file == nullptr)
        return false;
    Jp2Walker walker(file, fileBytes, layout);
    return walker.run();
}

} // namespace pix::detail
