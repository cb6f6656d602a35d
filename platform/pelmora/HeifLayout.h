// The layout of a HEIF file (HEIC, AVIF), read in one walk over its boxes
// before libheif sees it: per 'meta' box its items (each item ID and type
// once, however many entries repeat it), where each item's data lies (its
// extents read once from 'iloc' and referred to, never copied per entry),
// the 'idat' payload, the primary item, the item properties ('hvcC' sizes,
// 'ispe' sizes, 'colr' colour information with the place of an ICC profile)
// and their associations. The checks of declared sizes work from this
// record. The walk's limits count the work it does: boxes, entries (items,
// extents, associations) and bytes read. Internal to platform/pelmora and
// its tests.
#pragma once

#include "platform/pelmora/HevcParameterSets.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pix::detail {

// An item's data in the file or in 'idat' as 'iloc' gives it: construction
// method (0 file, 1 'idat'), base offset, and its extents, extentCount of
// them from firstExtent on in HeifMeta::extents.
struct HeifItemLocation {
    std::uint32_t id = 0;
    std::uint64_t method = 0;
    std::uint64_t base = 0;
    std::size_t firstExtent = 0;
    std::size_t extentCount = 0;
};

// Offset and length of one extent, relative to the location's base; length
// 0 means up to the end of the data the offsets count in.
struct HeifExtent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// An item information entry (version 2 or 3): item ID and type.
struct HeifItem {
    std::uint32_t id = 0;
    std::uint32_t type = 0;
    bool operator==(const HeifItem&) const = default;
};

// A colour property ('colr'): its 1-based index among the item properties,
// its colour type ('nclx', 'prof' or 'rICC'), and for 'prof' and 'rICC' the
// ICC profile's bytes in the file.
struct HeifColourProperty {
    std::uint32_t index = 0;
    std::uint32_t colourType = 0;
    std::uint64_t iccOffset = 0;
    std::uint64_t iccLength = 0;
};

// An image spatial extent property ('ispe').
struct HeifImageSize {
    std::uint32_t index = 0;
    PictureSize size;
};

// A property associated with an item ('ipma').
struct HeifAssociation {
    std::uint32_t item = 0;
    std::uint32_t property = 0; // 1-based index
    bool essential = false;
};

// An item reference ('iref'): of `type` ('dimg' for a grid's or overlay's
// tiles, 'thmb', 'auxl', ...) from one item to count items, which are
// HeifMeta::referencedItems from first on.
struct HeifReference {
    std::uint32_t type = 0;
    std::uint32_t from = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

struct HeifMeta {
    std::vector<HeifItem> items;             // each ID and type once, in entry order
    std::vector<HeifItemLocation> locations; // each ID once (the first given), by ID
    std::vector<HeifExtent> extents;
    bool locationsReadable = true;            // false when an 'iloc' box could not be parsed
    std::uint64_t dataBegin = 0, dataEnd = 0; // the 'idat' payload
    std::uint32_t primaryItem = 0;            // 'pitm'; 0 when none
    std::vector<HeifColourProperty> colours;
    std::vector<HeifImageSize> imageSizes;
    std::vector<HeifAssociation> associations;
    std::vector<HeifReference> references;
    std::vector<std::uint32_t> referencedItems;

    // The location of item `id`; nullptr when 'iloc' gives none.
    const HeifItemLocation* locationOf(std::uint32_t id) const;
};

struct HeifLayout {
    std::vector<HeifMeta> metas;
    // The picture sizes of every SPS in every 'hvcC', in file order.
    std::vector<PictureSize> configurationSizes;
    // Work the walk did.
    std::uint64_t boxesVisited = 0;
    std::uint64_t entriesVisited = 0;
    std::uint64_t bytesRead = 0;
};

// Limits of the walk: boxes, entries (item information entries, item
// locations and their extents, property associations, item references) and
// bytes read.
constexpr std::uint64_t kMaxHeifBoxes = 100000;
constexpr std::uint64_t kMaxHeifEntries = 4000000;
constexpr std::uint64_t kMaxHeifBytesRead = std::uint64_t{64} << 20;

// Walks the boxes of the file's fileBytes bytes (top level; in 'meta' the
// primary item, item information, locations and data, and the item
// properties). The walk ends quietly at a top-level box that does not fit in
// the file, as libheif's does. False when a box does not fit in its
// container, the boxes nest too deep, a limit is passed, or an 'hvcC' cannot
// be parsed. The stream's position is left anywhere.
bool ReadHeifLayout(std::FILE* file, std::uint64_t fileBytes, HeifLayout& layout);

} // namespace pix::detail
