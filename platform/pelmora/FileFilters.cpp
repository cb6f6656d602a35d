// The file-dialog filters: what OpenDib reads and what SaveDib offers. The
// descriptions are translated when asked for; the patterns never are.
#include "platform/pelmora/Pelmora2.h"
#include "platform/text/Translate.h"

#include <span>
#include <string>

namespace pix {
namespace {

struct FilterEntry {
    const char* description;
    const char* patterns;
};

// Appends "Description (patterns)|patterns" per entry, "|" between them, the
// descriptions in the current language.
void appendEntries(std::string& text, std::span<const FilterEntry> entries) {
    for (const FilterEntry& entry : entries) {
        if (!text.empty())
            text += '|';
        text += Translate("FileFilters", entry.description);
        text += " (";
        text += entry.patterns;
        text += ")|";
        text += entry.patterns;
    }
}

} // namespace

const char* GetDIBOpenFilter() {
    // OpenDib recognises the format by content; these are the usual names.
    static constexpr FilterEntry entries[] = {
        {PIX_TRANSLATE_NOOP("FileFilters", "Alle Bilder"), nullptr},
        {PIX_TRANSLATE_NOOP("FileFilters", "Windows Bitmap"), "*.bmp;*.dib;*.rle"},
        {PIX_TRANSLATE_NOOP("FileFilters", "JPEG-Bild"), "*.jpg;*.jpeg;*.jpe;*.jif;*.jfif"},
        {PIX_TRANSLATE_NOOP("FileFilters", "PNG-Bild"), "*.png"},
        {PIX_TRANSLATE_NOOP("FileFilters", "GIF-Bild"), "*.gif"},
        {PIX_TRANSLATE_NOOP("FileFilters", "TIFF-Bild"), "*.tif;*.tiff"},
        {PIX_TRANSLATE_NOOP("FileFilters", "JPEG-2000-Bild"), "*.jp2;*.j2k;*.j2c;*.jpc"},
        {PIX_TRANSLATE_NOOP("FileFilters", "WebP-Bild"), "*.webp"},
        {PIX_TRANSLATE_NOOP("FileFilters", "HEIF-Bild"), "*.heic;*.heif;*.avif"},
        {PIX_TRANSLATE_NOOP("FileFilters", "PCX-Bild"), "*.pcx"},
        {PIX_TRANSLATE_NOOP("FileFilters", "TGA-Bild"), "*.tga"},
        {PIX_TRANSLATE_NOOP("FileFilters", "IFF-Bild"), "*.iff;*.lbm"},
    };
    // "Alle Bilder" lists every pattern once, without the parentheses. The
    // text stays valid until the next call on the same thread.
    const std::span<const FilterEntry> formats = std::span(entries).subspan(1);
    thread_local std::string text;
    text = Translate("FileFilters", entries[0].description);
    text += '|';
    for (const FilterEntry& format : formats) {
        if (&format != formats.data())
            text += ';';
        text += format.patterns;
    }
    appendEntries(text, formats);
    return text.c_str();
}

const char* GetDIBSaveFilter() {
    // The order is fixed: SaveOptions::filterIndex counts these entries.
    static constexpr FilterEntry entries[] = {
        {PIX_TRANSLATE_NOOP("FileFilters", "Windows Bitmap"), "*.bmp"},
        {PIX_TRANSLATE_NOOP("FileFilters", "Geräteunabhängige Bitmap"), "*.dib"},
        {PIX_TRANSLATE_NOOP("FileFilters", "GIF-Bild"), "*.gif"},
        {PIX_TRANSLATE_NOOP("FileFilters", "IFF-Bild"), "*.iff"},
        {PIX_TRANSLATE_NOOP("FileFilters", "JPEG-Bild"), "*.jif"},
        {PIX_TRANSLATE_NOOP("FileFilters", "JPEG-Bild"), "*.jpg"},
        {PIX_TRANSLATE_NOOP("FileFilters", "LBM-Bild"), "*.lbm"},
        {PIX_TRANSLATE_NOOP("FileFilters", "PCX-Bild"), "*.pcx"},
        {PIX_TRANSLATE_NOOP("FileFilters", "RLE-Bitmap"), "*.rle"},
        {PIX_TRANSLATE_NOOP("FileFilters", "TGA-Bild"), "*.tga"},
        {PIX_TRANSLATE_NOOP("FileFilters", "TIFF-Bild"), "*.tif"},
        {PIX_TRANSLATE_NOOP("FileFilters", "JPEG-2000-Bild"), "*.jp2"},
        {PIX_TRANSLATE_NOOP("FileFilters", "PNG-Bild"), "*.png"},
        {PIX_TRANSLATE_NOOP("FileFilters", "PDF-Dokument"), "*.pdf"},
    };
    thread_local std::string text; // valid until the next call on the same thread
    text.clear();
    appendEntries(text, entries);
    return text.c_str();
}

} // namespace pix
