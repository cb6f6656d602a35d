// The file-dialog filters: what OpenDib reads and what SaveDib offers.
#include "platform/pelmora/Pelmora2.h"

namespace pix {

// Adjacent literals join without a separator, so each continued line brings its own ';' or '|'.
// The semicolons in the descriptions do no harm, as ParseDialogFilter splits just the pattern
// fields at them. The first entry repeats the patterns of all the others; a new format has to be
// added in both places.
const char* GetDIBOpenFilter() {
    // OpenDib recognises the format by content; these are the usual names.
    static constexpr char filter[] =
        "Alle Bilder|*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.png"
        ";*.gif;*.tif;*.tiff;*.jp2;*.j2k;*.j2c;*.jpc"
        ";*.webp;*.heic;*.heif;*.avif"
        ";*.pcx;*.tga;*.iff;*.lbm"
        "|Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle"
        "|JPEG-Bild (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jif;*.jfif"
        "|PNG-Bild (*.png)|*.png"
        "|GIF-Bild (*.gif)|*.gif"
        "|TIFF-Bild (*.tif;*.tiff)|*.tif;*.tiff"
        "|JPEG-2000-Bild (*.jp2;*.j2k;*.j2c;*.jpc)|*.jp2;*.j2k;*.j2c;*.jpc"
        "|WebP-Bild (*.webp)|*.webp"
        "|HEIF-Bild (*.heic;*.heif;*.avif)|*.heic;*.heif;*.avif"
        "|PCX-Bild (*.pcx)|*.pcx"
        "|TGA-Bild (*.tga)|*.tga"
        "|IFF-Bild (*.iff;*.lbm)|*.iff;*.lbm";
    // Static storage: the pointer stays valid and the caller must not free it.
    return filter;
}

// Inserting or moving an entry shifts the index of those after it. Each entry has a single
// pattern, so DialogFilterExtension gives ".bmp" for 1, ".jpg" for 6 and ".pdf" for 14.
const char* GetDIBSaveFilter() {
    // The order is fixed: SaveOptions::filterIndex counts these entries.
    static constexpr char filter[] = "Windows Bitmap (*.bmp)|*.bmp"
                                     "|Geräteunabhängige Bitmap (*.dib)|*.dib"
                                     "|GIF-Bild (*.gif)|*.gif"
                                     "|IFF-Bild (*.iff)|*.iff"
                                     "|JPEG-Bild (*.jif)|*.jif"
                                     "|JPEG-Bild (*.jpg)|*.jpg"
                                     "|LBM-Bild (*.lbm)|*.lbm"
                                     "|PCX-Bild (*.pcx)|*.pcx"
                                     "|RLE-Bitmap (*.rle)|*.rle"
                                     "|TGA-Bild (*.tga)|*.tga"
                                     "|TIFF-Bild (*.tif)|*.tif"
                                     "|JPEG-2000-Bild (*.jp2)|*.jp2"
                                     "|PNG-Bild (*.png)|*.png"
                                     "|PDF-Dokument (*.pdf)|*.pdf";
    return filter;
}

} // namespace pix
