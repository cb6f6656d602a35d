#include "platform/pelmora/HeifLayout.h"

#include "platform/pelmora/BigEndianReader.h"
#include "platform/pelmora/FileWindow.h"
#include "platform/pelmora/LegacyCodecSupport.h"

#include <algorithm>
#include <array>
#include <span>
#include <unordered_set>

namespace pix::detail {

namespace {

// Depth of the walk: the top level, meta, iprp or iinf, ipco, with one level
// to spare; deeper nesting is refused.
constexpr int kMaxBoxDepth = 4;
// A decoder configuration holds a few parameter sets of some bytes each.
constexpr std::uint64_t kMaxHvccBytes = std::uint64_t{1} << 20;
// Item locations and property associations: some tens of bytes an item, for
// grids of thousands of tiles.
constexpr std::uint64_t kMaxLocationBytes = std::uint64_t{16} << 20;
constexpr std::uint64_t kMaxAssociationBytes = std::uint64_t{16} << 20;
// Item information entry up to its type: version and flags, 32-bit item ID,
// protection index, type.
constexpr std::size_t kItemInfoBytes = 14;
// Colour property up to an ICC profile: its colour type.
constexpr std::uint64_t kColourTypeBytes = 4;
// Image spatial extent: version and flags, width, height.
constexpr std::size_t kImageSizeBytes = 12;

struct Box {
    std::uint32_t type = 0;
    std::uint64_t payload = 0; // offset of the payload in the file
    std::uint64_t end = 0;     // offset just past the box
};

bool isFieldSize(std::uint64_t bytes) {
    return bytes == 0 || bytes == 4 || bytes == 8;
}

class HeifWalker {
public:
    HeifWalker(std::FILE* file, std::uint64_t fileBytes, HeifLayout& layout)
        : window_(file, fileBytes), fileBytes_(fileBytes), layout_(layout) {}

    bool run() { return walk(0, fileBytes_, 0, nullptr); }

private:
    // What the walk keeps while inside one 'meta' box.
    struct MetaWalk {
        HeifMeta meta;
        std::unordered_set<std::uint64_t> items; // ID << 32 | type, seen
        std::unordered_set<std::uint32_t> located;
        std::uint32_t nextProperty = 0; // 1-based index of the 'ipco' child visited
    };

    // The boxes in [begin, end) at depth; `meta` collects the items of the
    // enclosing 'meta' box, nullptr outside one; `properties` numbers the
    // children of an 'ipco' box.
    bool walk(std::uint64_t begin, std::uint64_t end, int depth, MetaWalk* meta,
              bool properties = false) {
        if (depth > kMaxBoxDepth)
            return false;
        for (std::uint64_t at = begin; at < end;) {
            Box box;
            if (++layout_.boxesVisited > kMaxHeifBoxes)
                return false;
            // libheif stops at the first top-level box it cannot read and
            // sees nothing behind it; inside a box such a child is an error.
            if (!readHeader(at, end, box))
                return depth == 0 && withinLimits();
            if (properties && meta != nullptr)
                ++meta->nextProperty;
            if (!visit(box, depth, meta))
                return false;
            at = box.end;
        }
        return true;
    }

    bool visit(const Box& box, int depth, MetaWalk* meta) {
        const std::uint64_t bytes = box.end - box.payload;
        switch (box.type) {
        case fourCc("meta"): { // a full box: version and flags first
            MetaWalk inner;
            if (bytes < 4 || !walk(box.payload + 4, box.end, depth + 1, &inner))
                return false;
            std::stable_sort(
                inner.meta.locations.begin(), inner.meta.locations.end(),
                [](const HeifItemLocation& a, const HeifItemLocation& b) { return a.id < b.id; });
            layout_.metas.push_back(std::move(inner.meta));
            return true;
        }
        case fourCc("iprp"):
            return walk(box.payload, box.end, depth + 1, meta);
        case fourCc("ipco"):
            if (meta != nullptr)
                meta->nextProperty = 0;
            return walk(box.payload, box.end, depth + 1, meta, true);
        case fourCc("hvcC"): {
            std::vector<std::uint8_t> record;
            return readPayload(box, kMaxHvccBytes, record) &&
                   HvccLumaSizes(record, layout_.configurationSizes);
        }
        default:
            break;
        }
        if (meta == nullptr)
            return true;
        switch (box.type) {
        case fourCc("iinf"): { // full box, then a 16-bit (version 0) or 32-bit entry count
            std::array<std::uint8_t, 1> version{};
            if (bytes < 4 || !read(box.payload, version.data(), 1))
                return false;
            const std::uint64_t header = version[0] == 0 ? 6 : 8;
            return bytes >= header && walk(box.payload + header, box.end, depth + 1, meta);
        }
        case fourCc("infe"):
            return readItemInfo(box, *meta);
        case fourCc("iloc"): {
            std::vector<std::uint8_t> payload;
            if (!readPayload(box, kMaxLocationBytes, payload))
                return false;
            if (!readLocations(payload, *meta))
                meta->meta.locationsReadable = false;
            return withinLimits();
        }
        case fourCc("idat"):
            meta->meta.dataBegin = box.payload;
            meta->meta.dataEnd = box.end;
            return true;
        // What the checks do not need is recorded where it can be read and
        // otherwise left to libheif to judge; only the work limits refuse.
        case fourCc("pitm"):
            readPrimaryItem(box, meta->meta);
            return true;
        case fourCc("colr"):
            readColour(box, *meta);
            return true;
        case fourCc("ispe"):
            readImageSize(box, *meta);
            return true;
        case fourCc("ipma"): {
            std::vector<std::uint8_t> payload;
            if (readPayload(box, kMaxAssociationBytes, payload))
                readAssociations(payload, meta->meta);
            return withinLimits();
        }
        case fourCc("iref"): {
            std::vector<std::uint8_t> payload;
            if (readPayload(box, kMaxAssociationBytes, payload))
                readReferences(payload, meta->meta);
            return withinLimits();
        }
        default:
            return true;
        }
    }

    bool read(std::uint64_t at, void* data, std::size_t count) {
        layout_.bytesRead += count;
        return layout_.bytesRead <= kMaxHeifBytesRead && window_.read(at, data, count);
    }

    bool countEntry() { return ++layout_.entriesVisited <= kMaxHeifEntries; }
    bool withinLimits() const {
        return layout_.entriesVisited <= kMaxHeifEntries && layout_.bytesRead <= kMaxHeifBytesRead;
    }

    // The header at `at`: 32-bit size and type, a 64-bit size after them when
    // the first is 1, size 0 for a box up to the container's end.
    bool readHeader(std::uint64_t at, std::uint64_t end, Box& box) {
        std::array<std::uint8_t, 16> head{};
        if (end - at < 8 || !read(at, head.data(), 8))
            return false;
        std::uint64_t headerBytes = 8, size = readBe32(head.data());
        if (size == 1) { // the size follows as 64 bits
            if (end - at < 16 || !read(at + 8, head.data() + 8, 8))
                return false;
            headerBytes = 16;
            size = std::uint64_t{readBe32(head.data() + 8)} << 32 | readBe32(head.data() + 12);
        } else if (size == 0) {
            size = end - at;
        }
        if (size < headerBytes || size > end - at)
            return false;
        box.type = readBe32(head.data() + 4);
        box.payload = at + headerBytes;
        box.end = at + size;
        return true;
    }

    bool readPayload(const Box& box, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes) {
        const std::uint64_t size = box.end - box.payload;
        if (size > maxBytes)
            return false;
        bytes.resize(std::size_t(size));
        return read(box.payload, bytes.data(), bytes.size());
    }

    // An item information entry of version 2 or 3: item ID, protection
    // index, item type. Older versions name no type and no derived items.
    // An ID and type met before adds nothing.
    bool readItemInfo(const Box& box, MetaWalk& meta) {
        std::array<std::uint8_t, kItemInfoBytes> entry{};
        const std::size_t bytes =
            std::size_t(std::min<std::uint64_t>(box.end - box.payload, entry.size()));
        if (!countEntry() || !read(box.payload, entry.data(), bytes))
            return false;
        BigEndianReader in(std::span(entry.data(), bytes));
        std::uint64_t version = 0, id = 0, type = 0;
        if (!in.read(1, version) || !in.skip(3))
            return false;
        if (version < 2)
            return true;
        if (!in.read(version == 2 ? 2 : 4, id) || !in.skip(2) || !in.read(4, type))
            return false;
        if (meta.items.insert(id << 32 | type).second)
            meta.meta.items.push_back({std::uint32_t(id), std::uint32_t(type)});
        return true;
    }

    // The items of an 'iloc' payload (versions 0 to 2) not located yet;
    // false when the box's fields overrun it. Extents of no bytes (offset
    // and length of size 0) all mean the whole container: one is kept.
    bool readLocations(std::span<const std::uint8_t> iloc, MetaWalk& walk) {
        HeifMeta& meta = walk.meta;
        BigEndianReader in(iloc);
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
            if (!countEntry() || !in.read(version < 2 ? 2 : 4, id) ||
                (version > 0 && !in.read(2, method)) || !in.skip(2) || // data reference index
                !in.read(baseSize, base) || !in.read(2, extents))
                return false;
            HeifItemLocation location{std::uint32_t(id), method & 15, base, meta.extents.size(), 0};
            if (offsetSize + lengthSize == 0 && extents > 0)
                extents = 1;
            const bool first = walk.located.insert(location.id).second;
            for (std::uint64_t e = 0; e < extents; ++e) {
                std::uint64_t offset = 0, length = 0;
                if (!countEntry() || !in.skip(indexSize) || !in.read(offsetSize, offset) ||
                    !in.read(lengthSize, length))
                    return false;
                if (first)
                    meta.extents.push_back({offset, length});
            }
            if (first) {
                location.extentCount = meta.extents.size() - location.firstExtent;
                meta.locations.push_back(location);
            }
        }
        return true;
    }

    bool readPrimaryItem(const Box& box, HeifMeta& meta) {
        std::array<std::uint8_t, 8> fields{};
        const std::size_t bytes =
            std::size_t(std::min<std::uint64_t>(box.end - box.payload, fields.size()));
        if (!read(box.payload, fields.data(), bytes))
            return false;
        BigEndianReader in(std::span(fields.data(), bytes));
        std::uint64_t version = 0, id = 0;
        if (!in.read(1, version) || !in.skip(3) || !in.read(version == 0 ? 2 : 4, id))
            return false;
        meta.primaryItem = std::uint32_t(id);
        return true;
    }

    // A colour property: its type, then for an ICC profile the profile.
    bool readColour(const Box& box, MetaWalk& meta) {
        std::array<std::uint8_t, kColourTypeBytes> type{};
        if (box.end - box.payload < type.size() || !read(box.payload, type.data(), type.size()))
            return false;
        HeifColourProperty colour{meta.nextProperty, readBe32(type.data()), 0, 0};
        if (colour.colourType == fourCc("prof") || colour.colourType == fourCc("rICC")) {
            colour.iccOffset = box.payload + kColourTypeBytes;
            colour.iccLength = box.end - colour.iccOffset;
        }
        meta.meta.colours.push_back(colour);
        return true;
    }

    bool readImageSize(const Box& box, MetaWalk& meta) {
        std::array<std::uint8_t, kImageSizeBytes> fields{};
        if (box.end - box.payload < fields.size() ||
            !read(box.payload, fields.data(), fields.size()))
            return false;
        meta.meta.imageSizes.push_back(
            {meta.nextProperty, {readBe32(fields.data() + 4), readBe32(fields.data() + 8)}});
        return true;
    }

    // Item property associations: per entry an item ID (16 bits in version
    // 0, else 32), a count, and that many 7- or 15-bit (flags bit 0)
    // property indices, each after an essential bit.
    bool readAssociations(std::span<const std::uint8_t> ipma, HeifMeta& meta) {
        BigEndianReader in(ipma);
        std::uint64_t version = 0, flags = 0, count = 0;
        if (!in.read(1, version) || !in.read(3, flags) || !in.read(4, count))
            return false;
        const std::uint64_t indexBytes = (flags & 1) != 0 ? 2 : 1;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t item = 0, associations = 0;
            if (!countEntry() || !in.read(version < 1 ? 2 : 4, item) || !in.read(1, associations))
                return false;
            for (std::uint64_t a = 0; a < associations; ++a) {
                std::uint64_t value = 0;
                if (!countEntry() || !in.read(indexBytes, value))
                    return false;
                const std::uint64_t essentialBit = std::uint64_t{1} << (8 * indexBytes - 1);
                meta.associations.push_back({std::uint32_t(item),
                                             std::uint32_t(value & (essentialBit - 1)),
                                             (value & essentialBit) != 0});
            }
        }
        return true;
    }

    // Item references: version and flags, then boxes of a reference type,
    // each of an item ID, a 16-bit count and that many item IDs (16 bits in
    // version 0, else 32).
    bool readReferences(std::span<const std::uint8_t> iref, HeifMeta& meta) {
        BigEndianReader in(iref);
        std::uint64_t version = 0;
        if (!in.read(1, version) || !in.skip(3))
            return false;
        const std::uint64_t idBytes = version == 0 ? 2 : 4;
        while (in.left() >= 8) {
            std::uint64_t size = 0, type = 0, from = 0, count = 0;
            if (!countEntry() || !in.read(4, size) || !in.read(4, type) || size < 8 ||
                size - 8 > in.left())
                return false;
            BigEndianReader entry(iref.subspan(iref.size() - in.left(), std::size_t(size - 8)));
            in.skip(size - 8);
            if (!entry.read(idBytes, from) || !entry.read(2, count))
                return false;
            HeifReference reference{std::uint32_t(type), std::uint32_t(from),
                                    meta.referencedItems.size(), 0};
            for (std::uint64_t i = 0; i < count; ++i) {
                std::uint64_t to = 0;
                if (!countEntry() || !entry.read(idBytes, to)) {
                    meta.referencedItems.resize(reference.first);
                    return false;
                }
                meta.referencedItems.push_back(std::uint32_t(to));
            }
            reference.count = meta.referencedItems.size() - reference.first;
            meta.references.push_back(reference);
        }
        return true;
    }

    FileWindow window_;
    std::uint64_t fileBytes_;
    HeifLayout& layout_;
};

} // namespace

const HeifItemLocation* HeifMeta::locationOf(std::uint32_t id) const {
    const auto found = std::lower_bound(
        locations.begin(), locations.end(), id,
        [](const HeifItemLocation& location, std::uint32_t key) { return location.id < key; });
    return found != locations.end() && found->id == id ? &*found : nullptr;
}

bool ReadHeifLayout(std::FILE* file, std::uint64_t fileBytes, HeifLayout& layout) {
    layout = {};
    if (file == nullptr)
        return false;
    HeifWalker walker(file, fileBytes, layout);
    return walker.run();
}

} // namespace pix::detail
