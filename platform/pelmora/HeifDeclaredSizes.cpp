#include "platform/pelmora/HeifDeclaredSizes.h"

#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <sys/types.h>
#include <unordered_map>
#include <utility>

namespace pix::detail {

namespace {

// Depth of the walk: the top level, meta, iprp or iinf, ipco, with one level
// to spare; deeper nesting is refused.
constexpr int kMaxBoxDepth = 4;
constexpr int kMaxBoxes = 100000;
// A decoder configuration holds a few parameter sets of some bytes each.
constexpr std::uint64_t kMaxHvccBytes = std::uint64_t{1} << 20;
// Item locations: some tens of bytes an item, for grids of thousands of tiles.
constexpr std::uint64_t kMaxLocationBytes = std::uint64_t{16} << 20;
// The start of a grid's or overlay's description up to its output size:
// version, flags, four 16-bit fill values (overlay), two 32-bit sides.
constexpr std::size_t kDescriptionBytes = 18;
// NAL units looked at in coded items' data (a few per tile), and the bytes
// of an SPS read: its picture size lies within its first few dozen.
constexpr std::uint64_t kMaxNalUnits = 1000000;
constexpr std::uint64_t kMaxSpsBytes = 4096;
constexpr int kSpsNalUnitType = 33;
// Item information entry up to its type: version and flags, 32-bit item ID,
// protection index, type.
constexpr std::size_t kItemInfoBytes = 14;

// Big-endian fields of 0 to 8 bytes; every read fails past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool read(std::uint64_t count, std::uint64_t& value) {
        value = 0;
        if (count > 8 || count > bytes_.size() - position_)
            return false;
        for (std::uint64_t i = 0; i < count; ++i)
            value = value << 8 | bytes_[position_++];
        return true;
    }

    bool skip(std::uint64_t count) {
        if (count > bytes_.size() - position_)
            return false;
        position_ += count;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

struct Box {
    std::uint32_t type = 0;
    std::uint64_t payload = 0; // offset of the payload in the file
    std::uint64_t end = 0;     // offset just past the box
};

struct DerivedItem {
    std::uint32_t id = 0;
    std::uint32_t type = 0;
};

// What one 'meta' box says about its items.
struct MetaItems {
    std::vector<DerivedItem> derived;
    std::vector<std::uint32_t> coded;                 // HEVC-coded items ('hvc1')
    std::vector<std::vector<std::uint8_t>> locations; // 'iloc' payloads
    std::uint64_t dataBegin = 0, dataEnd = 0;         // the 'idat' payload
};

// Where an item's data lies: construction method (0 in the file, 1 in 'idat'),
// base offset and the extents in order.
struct ItemLocation {
    std::uint64_t method = 0;
    std::uint64_t base = 0;
    std::vector<std::array<std::uint64_t, 2>> extents; // offset, length
};

// A stretch of an item's data in the file.
struct Extent {
    std::uint64_t begin = 0;
    std::uint64_t length = 0;
};

// Reads an item's data front to back across its extents.
class ItemData {
public:
    ItemData(std::FILE* file, const std::vector<Extent>& extents)
        : file_(file), extents_(extents) {}

    bool atEnd() const { return extent_ == extents_.size(); }

    // Up to `count` bytes; `got` says how many there were before the end.
    bool read(std::size_t count, std::uint8_t* out, std::size_t& got) {
        got = 0;
        for (; got < count && !atEnd(); nextExtentIfDone()) {
            const Extent& extent = extents_[extent_];
            const std::size_t part =
                std::size_t(std::min<std::uint64_t>(extent.length - offset_, count - got));
            if (!readExactly(file_, extent.begin + offset_, out + got, part))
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

    std::FILE* file_;
    const std::vector<Extent>& extents_;
    std::size_t extent_ = 0;
    std::uint64_t offset_ = 0;
};

bool isFieldSize(std::uint64_t bytes) {
    return bytes == 0 || bytes == 4 || bytes == 8;
}

// Adds the items of an 'iloc' payload (versions 0 to 2) not located yet to
// `locations`; false when the box's fields overrun it. Extents of no bytes
// (offset and length of size 0) all mean the whole container: one is kept.
bool readLocations(std::span<const std::uint8_t> iloc,
                   std::unordered_map<std::uint32_t, ItemLocation>& locations) {
    ByteReader in(iloc);
    std::uint64_t version = 0, sizes = 0, count = 0;
    if (!in.read(1, version) || version > 2 || !in.skip(3) || !in.read(2, sizes))
        return false;
    const std::uint64_t offsetSize = sizes >> 12, lengthSize = (sizes >> 8) & 15,
                        baseSize = (sizes >> 4) & 15, indexSize = version == 0 ? 0 : sizes & 15;
    if (!isFieldSize(offsetSize) || !isFieldSize(lengthSize) || !isFieldSize(baseSize) ||
        !isFieldSize(indexSize) || !in.read(version < 2 ? 2 : 4, count))
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t id = 0, method = 0, base = 0, extents = 0;
        if (!in.read(version < 2 ? 2 : 4, id) || (version > 0 && !in.read(2, method)) ||
            !in.skip(2) || // data reference index
            !in.read(baseSize, base) || !in.read(2, extents))
            return false;
        ItemLocation location;
        location.method = method & 15;
        location.base = base;
        if (offsetSize + lengthSize == 0 && extents > 0)
            extents = 1;
        for (std::uint64_t e = 0; e < extents; ++e) {
            std::uint64_t offset = 0, length = 0;
            if (!in.skip(indexSize) || !in.read(offsetSize, offset) || !in.read(lengthSize, length))
                return false;
            location.extents.push_back({offset, length});
        }
        locations.try_emplace(std::uint32_t(id), std::move(location));
    }
    return true;
}

// The output size in a grid's ('grid') or overlay's ('iovl') description:
// version, flags (bit 0: 32-bit sides), for an overlay four 16-bit fill
// values, then width and height.
bool derivedOutputSize(std::span<const std::uint8_t> description, std::uint32_t type,
                       PictureSize& size) {
    ByteReader in(description);
    std::uint64_t flags = 0;
    if (!in.skip(1) || !in.read(1, flags))
        return false;
    const std::uint64_t skipped = type == fourCc("grid") ? 2 : 8; // rows and columns, fills
    const std::uint64_t side = (flags & 1) != 0 ? 4 : 2;
    return in.skip(skipped) && in.read(side, size.width) && in.read(side, size.height);
}

class HeifBoxWalker {
public:
    HeifBoxWalker(std::FILE* file, std::uint64_t fileBytes, std::vector<PictureSize>& sizes)
        : file_(file), fileBytes_(fileBytes), sizes_(sizes) {}

    bool run() { return walk(0, fileBytes_, 0, nullptr); }

private:
    // The boxes in [begin, end) at depth; `meta` collects the items of the
    // enclosing 'meta' box, nullptr outside one.
    bool walk(std::uint64_t begin, std::uint64_t end, int depth, MetaItems* meta) {
        if (depth > kMaxBoxDepth)
            return false;
        for (std::uint64_t at = begin; at < end;) {
            Box box;
            if (++boxes_ > kMaxBoxes)
                return false;
            // libheif stops at the first top-level box it cannot read and
            // sees nothing behind it; inside a box such a child is an error.
            if (!readHeader(at, end, box))
                return depth == 0;
            if (!visit(box, depth, meta))
                return false;
            at = box.end;
        }
        return true;
    }

    bool visit(const Box& box, int depth, MetaItems* meta) {
        const std::uint64_t bytes = box.end - box.payload;
        switch (box.type) {
        case fourCc("meta"): { // a full box: version and flags first
            MetaItems items;
            return bytes >= 4 && walk(box.payload + 4, box.end, depth + 1, &items) &&
                   checkItems(items);
        }
        case fourCc("iprp"):
        case fourCc("ipco"):
            return walk(box.payload, box.end, depth + 1, meta);
        case fourCc("hvcC"): {
            std::vector<std::uint8_t> record;
            return readPayload(box, kMaxHvccBytes, record) && HvccLumaSizes(record, sizes_);
        }
        default:
            break;
        }
        if (meta == nullptr)
            return true;
        switch (box.type) {
        case fourCc("iinf"): { // full box, then a 16-bit (version 0) or 32-bit entry count
            std::array<std::uint8_t, 1> version{};
            if (bytes < 4 || !readExactly(file_, box.payload, version.data(), 1))
                return false;
            const std::uint64_t header = version[0] == 0 ? 6 : 8;
            return bytes >= header && walk(box.payload + header, box.end, depth + 1, meta);
        }
        case fourCc("infe"):
            return readItemInfo(box, *meta);
        case fourCc("iloc"):
            meta->locations.emplace_back();
            return readPayload(box, kMaxLocationBytes, meta->locations.back());
        case fourCc("idat"):
            meta->dataBegin = box.payload;
            meta->dataEnd = box.end;
            return true;
        default:
            return true;
        }
    }

    // The header at `at`: 32-bit size and type, a 64-bit size after them when
    // the first is 1, size 0 for a box up to the container's end.
    bool readHeader(std::uint64_t at, std::uint64_t end, Box& box) {
        BoxHeader header;
        if (end - at < 8 || !readBoxHeader(file_, at, header) || end - at < header.headerBytes)
            return false;
        const std::uint64_t size = header.toEnd() ? end - at : header.length;
        if (size < header.headerBytes || size > end - at)
            return false;
        box.type = header.type;
        box.payload = at + header.headerBytes;
        box.end = at + size;
        return true;
    }

    bool readPayload(const Box& box, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes) {
        const std::uint64_t size = box.end - box.payload;
        if (size > maxBytes)
            return false;
        bytes.resize(std::size_t(size));
        return readExactly(file_, box.payload, bytes.data(), bytes.size());
    }

    // An item information entry of version 2 or 3: item ID, protection
    // index, item type. Older versions name no type and no derived items.
    bool readItemInfo(const Box& box, MetaItems& meta) {
        std::array<std::uint8_t, kItemInfoBytes> entry{};
        const std::size_t bytes =
            std::size_t(std::min<std::uint64_t>(box.end - box.payload, entry.size()));
        if (!readExactly(file_, box.payload, entry.data(), bytes))
            return false;
        ByteReader in(std::span(entry.data(), bytes));
        std::uint64_t version = 0, id = 0, type = 0;
        if (!in.read(1, version) || !in.skip(3))
            return false;
        if (version < 2)
            return true;
        if (!in.read(version == 2 ? 2 : 4, id) || !in.skip(2) || !in.read(4, type))
            return false;
        if (type == fourCc("grid") || type == fourCc("iovl"))
            meta.derived.push_back({std::uint32_t(id), std::uint32_t(type)});
        else if (type == fourCc("hvc1"))
            meta.coded.push_back(std::uint32_t(id));
        return true;
    }

    // Each grid's and overlay's output size from the start of its data, and
    // the size of every SPS inside a coded HEVC item's own data.
    bool checkItems(const MetaItems& meta) {
        if (meta.derived.empty() && meta.coded.empty())
            return true;
        std::unordered_map<std::uint32_t, ItemLocation> locations;
        for (const std::vector<std::uint8_t>& iloc : meta.locations)
            if (!readLocations(iloc, locations))
                return false;
        for (const DerivedItem& item : meta.derived) {
            std::vector<Extent> extents;
            std::array<std::uint8_t, kDescriptionBytes> description{};
            std::size_t got = 0;
            PictureSize size;
            if (!itemExtents(meta, locations, item.id, extents) ||
                !ItemData(file_, extents).read(description.size(), description.data(), got) ||
                !derivedOutputSize(std::span(description.data(), got), item.type, size))
                return false;
            sizes_.push_back(size);
        }
        for (const std::uint32_t id : meta.coded) {
            std::vector<Extent> extents;
            if (!itemExtents(meta, locations, id, extents) || !readInBandSps(extents))
                return false;
        }
        return true;
    }

    // The item's extents as ranges of the file; false when the item has no
    // location or an extent lies outside the file or 'idat'.
    bool itemExtents(const MetaItems& meta,
                     const std::unordered_map<std::uint32_t, ItemLocation>& locations,
                     std::uint32_t id, std::vector<Extent>& extents) const {
        const auto found = locations.find(id);
        if (found == locations.end())
            return false;
        const ItemLocation& location = found->second;
        std::uint64_t begin = 0, end = fileBytes_;
        if (location.method == 1) {
            begin = meta.dataBegin;
            end = meta.dataEnd;
        } else if (location.method != 0) {
            return false;
        }
        for (const auto& [offset, length] : location.extents) {
            if (location.base > end - begin || offset > end - begin - location.base)
                return false;
            const std::uint64_t from = begin + location.base + offset;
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
            ByteReader(prefix).read(prefix.size(), length);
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

    std::FILE* file_;
    std::uint64_t fileBytes_;
    std::vector<PictureSize>& sizes_;
    int boxes_ = 0;
    std::uint64_t nalUnits_ = 0;
};

} // namespace

bool HeifDeclaredSizes(std::FILE* file, std::uint64_t fileBytes, std::vector<PictureSize>& sizes) {
    if (file == nullptr)
        return false;
    HeifBoxWalker walker(file, fileBytes, sizes);
    return walker.run();
}

} // namespace pix::detail
