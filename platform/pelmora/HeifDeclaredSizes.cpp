#include "platform/pelmora/HeifDeclaredSizes.h"

#include "platform/pelmora/BigEndianReader.h"
#include "platform/pelmora/FileWindow.h"
#include "platform/pelmora/HeifLayout.h"
#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace pix::detail {

namespace {

// The start of a grid's or overlay's description up to its output size:
// version, flags, four 16-bit fill values (overlay), two 32-bit sides.
constexpr std::size_t kDescriptionBytes = 18;
// NAL units looked at in coded items' data (a few per tile), and the bytes
// of an SPS read: its picture size lies within its first few dozen.
constexpr std::uint64_t kMaxNalUnits = 1000000;
constexpr std::uint64_t kMaxSpsBytes = 4096;
constexpr int kSpsNalUnitType = 33;

// A stretch of an item's data in the file.
struct Extent {
    std::uint64_t begin = 0;
    std::uint64_t length = 0;
};

// Reads an item's data front to back across its extents.
class ItemData {
public:
    ItemData(FileWindow& file, const std::vector<Extent>& extents)
        : file_(file), extents_(extents) {}

    bool atEnd() const { return extent_ == extents_.size(); }

    // Up to `count` bytes; `got` says how many there were before the end.
    bool read(std::size_t count, std::uint8_t* out, std::size_t& got) {
        got = 0;
        for (; got < count && !atEnd(); nextExtentIfDone()) {
            const Extent& extent = extents_[extent_];
            const std::size_t part =
                std::size_t(std::min<std::uint64_t>(extent.length - offset_, count - got));
            if (!file_.read(extent.begin + offset_, out + got, part))
                return false;
            got += part;
            offset_ += part;
        }
        return true;
    }

    // Skips up to `count` bytes.
    void skip(std::uint64_t count) {
        for (; count > 0 && !atEnd(); nextExtentIfDone()) {
            const std::uint64_t part = std::min(extents_[extent_].length - offset_, count);
            offset_ += part;
            count -= part;
        }
    }

private:
    void nextExtentIfDone() {
        while (!atEnd() && offset_ == extents_[extent_].length) {
            ++extent_;
            offset_ = 0;
        }
    }

    FileWindow& file_;
    const std::vector<Extent>& extents_;
    std::size_t extent_ = 0;
    std::uint64_t offset_ = 0;
};

// The output size in a grid's ('grid') or overlay's ('iovl') description:
// version, flags (bit 0: 32-bit sides), for an overlay four 16-bit fill
// values, then width and height.
bool derivedOutputSize(std::span<const std::uint8_t> description, std::uint32_t type,
                       PictureSize& size) {
    BigEndianReader in(description);
    std::uint64_t flags = 0;
    if (!in.skip(1) || !in.read(1, flags))
        return false;
    const std::uint64_t skipped = type == fourCc("grid") ? 2 : 8; // rows and columns, fills
    const std::uint64_t side = (flags & 1) != 0 ? 4 : 2;
    return in.skip(skipped) && in.read(side, size.width) && in.read(side, size.height);
}

// Each grid's and overlay's output size from the start of its data, and
// the size of every SPS inside a coded HEVC item's own data, for the items of
// a layout: each item once, however many entries name it.
class ItemSizeCheck {
public:
    ItemSizeCheck(std::FILE* file, std::uint64_t fileBytes, std::vector<PictureSize>& sizes)
        : file_(file, fileBytes), fileBytes_(fileBytes), sizes_(sizes) {}

    bool check(const HeifMeta& meta) {
        const auto derived = [](const HeifItem& item) {
            return item.type == fourCc("grid") || item.type == fourCc("iovl");
        };
        const auto coded = [](const HeifItem& item) {
            return item.type == fourCc("hvc1");
        };
        if (std::none_of(meta.items.begin(), meta.items.end(),
                         [&](const HeifItem& item) { return derived(item) || coded(item); }))
            return true;
        if (!meta.locationsReadable)
            return false;
        for (const HeifItem& item : meta.items) {
            if (!derived(item))
                continue;
            std::vector<Extent> extents;
            std::array<std::uint8_t, kDescriptionBytes> description{};
            std::size_t got = 0;
            PictureSize size;
            if (!itemExtents(meta, item.id, extents) ||
                !ItemData(file_, extents).read(description.size(), description.data(), got) ||
                !derivedOutputSize(std::span(description.data(), got), item.type, size))
                return false;
            sizes_.push_back(size);
        }
        for (const HeifItem& item : meta.items) {
            std::vector<Extent> extents;
            if (coded(item) && (!itemExtents(meta, item.id, extents) || !readInBandSps(extents)))
                return false;
        }
        return true;
    }

private:
    // The item's extents as ranges of the file; false when the item has no
    // location or an extent lies outside the file or 'idat'.
    bool itemExtents(const HeifMeta& meta, std::uint32_t id, std::vector<Extent>& extents) const {
        const HeifItemLocation* location = meta.locationOf(id);
        if (location == nullptr)
            return false;
        std::uint64_t begin = 0, end = fileBytes_;
        if (location->method == 1) {
            begin = meta.dataBegin;
            end = meta.dataEnd;
        } else if (location->method != 0) {
            return false;
        }
        extents.reserve(location->extentCount);
        for (std::size_t e = 0; e < location->extentCount; ++e) {
            const auto [offset, length] = meta.extents[location->firstExtent + e];
            if (location->base > end - begin || offset > end - begin - location->base)
                return false;
            const std::uint64_t from = begin + location->base + offset;
            if (length > end - from)
                return false;
            extents.push_back({from, length == 0 ? end - from : length});
        }
        return true;
    }

    // The item's NAL units, each after a 4-byte length as libheif hands them
    // to the decoder, which takes an SPS among them as it takes one from
    // 'hvcC'; a unit cut by the data's end counts as far as it goes.
    bool readInBandSps(const std::vector<Extent>& extents) {
        ItemData data(file_, extents);
        while (!data.atEnd()) {
            std::array<std::uint8_t, 4> prefix{};
            std::size_t got = 0;
            if (++nalUnits_ > kMaxNalUnits || !data.read(prefix.size(), prefix.data(), got))
                return false;
            if (got < prefix.size())
                return true;
            std::uint64_t length = 0;
            BigEndianReader(prefix).read(prefix.size(), length);
            if (length == 0)
                continue;
            std::uint8_t header = 0;
            if (!data.read(1, &header, got))
                return false;
            if (got == 0)
                return true;
            if (((header >> 1) & 0x3F) == kSpsNalUnitType) {
                std::vector<std::uint8_t> unit(std::size_t(std::min(length, kMaxSpsBytes)));
                unit[0] = header;
                if (!data.read(unit.size() - 1, unit.data() + 1, got))
                    return false;
                const std::optional<PictureSize> size =
                    SpsLumaSize(std::span(unit.data(), got + 1));
                if (!size)
                    return false;
                sizes_.push_back(*size);
                data.skip(length - 1 - got);
            } else {
                data.skip(length - 1);
            }
        }
        return true;
    }

    FileWindow file_;
    std::uint64_t fileBytes_;
    std::vector<PictureSize>& sizes_;
    std::uint64_t nalUnits_ = 0;
};

} // namespace

bool HeifDeclaredSizes(std::FILE* file, std::uint64_t fileBytes, std::vector<PictureSize>& sizes) {
    HeifLayout layout;
    if (!ReadHeifLayout(file, fileBytes, layout))
        return false;
    sizes.insert(sizes.end(), layout.configurationSizes.begin(), layout.configurationSizes.end());
    ItemSizeCheck check(file, fileBytes, sizes);
    return std::all_of(layout.metas.begin(), layout.metas.end(),
                       [&](const HeifMeta& meta) { return check.check(meta); });
}

} // namespace pix::detail
