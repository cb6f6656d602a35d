// A one-page PDF holding the image losslessly: the page has the image's size
// in millimetres (given, or from its pixels and resolution), the image is one
// RGB XObject of the record's own pixels, Flate-compressed through zlib,
// drawn over the whole page. No resampling, no lossy step. Written in one
// pass; the image stream's length follows it as an indirect object, so the
// pixels are compressed row by row without being held in memory twice.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/text/Translate.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>
#include <zlib.h>

namespace pix::detail {

namespace {

constexpr double PointsPerMm = 72.0 / 25.4;

// Counts the bytes written, for the cross-reference table.
class PdfOut {
public:
    explicit PdfOut(std::FILE* file) : file_(file) {}

    bool write(const void* data, std::size_t size) {
        if (size == 0)
            return ok_;
        if (ok_ && std::fwrite(data, 1, size, file_) != size)
            ok_ = false;
        offset_ += size;
        return ok_;
    }
    bool write(const std::string& text) { return write(text.data(), text.size()); }

    // Starts object number n (1-based, in order).
    void beginObject(int n) {
        if (static_cast<std::size_t>(n) > offsets_.size())
            offsets_.resize(static_cast<std::size_t>(n));
        offsets_[static_cast<std::size_t>(n - 1)] = offset_;
        write(std::to_string(n) + " 0 obj\n");
    }

    bool finish(int rootObject) {
        const std::size_t xref = offset_;
        write("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        for (const std::size_t at : offsets_) {
            char line[21];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
            write(line, 20);
        }
        write("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
              std::to_string(rootObject) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
              "\n%%EOF\n");
        return ok_;
    }

    std::size_t offset() const { return offset_; }
    bool ok() const { return ok_; }

private:
    std::FILE* file_;
    std::size_t offset_ = 0;
    std::vector<std::size_t> offsets_;
    bool ok_ = true;
};

// Fixed point with a '.', whatever the locale (a Qt program runs under the
// user's, where printf may write a decimal comma).
std::string Number(double value) {
    char text[64];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return std::string(text, end.ptr);
}

// One image row, top row first, as R G B bytes; false for a format it cannot read.
bool RgbRow(const TDib& dib, int row, std::vector<unsigned char>& out) {
    const BITMAPINFOHEADER& h = dib.Info->bmiHeader;
    const int width = h.biWidth;
    const std::uint8_t* line = rowFromTop(dib, row);
    unsigned char* d = out.data();
    switch (h.biBitCount) {
    case 24:
    case 32: {
        const int step = h.biBitCount / 8;
        for (int x = 0; x < width; ++x, line += step, d += 3) {
            d[0] = line[2];
            d[1] = line[1];
            d[2] = line[0];
        }
        return true;
    }
    case 1:
    case 4:
    case 8: {
        const int bits = h.biBitCount;
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1u;
        for (int x = 0; x < width; ++x, d += 3) {
            const unsigned byte = line[x / perByte];
            const unsigned index = (byte >> ((perByte - 1 - x % perByte) * bits)) & mask;
            const RGBQUAD& c = dib.Info->bmiColors[index];
            d[0] = c.rgbRed;
            d[1] = c.rgbGreen;
            d[2] = c.rgbBlue;
        }
        return true;
    }
    default:
        return false;
    }
}

// The image's rows through deflate into out; the compressed length in length.
bool WriteImageStream(const TDib& dib, PdfOut& out, std::size_t& length, std::string* reason) {
    const int width = dib.Info->bmiHeader.biWidth;
    const int height = dib.Info->bmiHeader.biHeight;
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        *reason = Translate("PdfEncoder", "Zum Speichern ist nicht genug Arbeitsspeicher frei.");
        return false;
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    std::vector<unsigned char> chunk(1 << 16);
    const std::size_t start = out.offset();
    bool ok = true;
    for (int y = 0; y <= height && ok; ++y) {
        const bool last = y == height;
        if (!last) {
            if (!RgbRow(dib, y, row)) {
                *reason = Translate("PdfEncoder",
                                    "Dieses Bildformat kann nicht als PDF gespeichert werden.");
                ok = false;
                break;
            }
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
        }
        int status = Z_OK;
        do {
            z.next_out = chunk.data();
            z.avail_out = static_cast<uInt>(chunk.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            if (!out.write(chunk.data(), chunk.size() - z.avail_out))
                ok = false;
        } while (ok && (z.avail_out == 0 || (last && status != Z_STREAM_END)));
    }
    deflateEnd(&z);
    length = out.offset() - start;
    if (!ok && reason->empty())
        *reason = Translate("PdfEncoder", "Die PDF-Datei konnte nicht geschrieben werden.");
    return ok;
}

} // namespace

bool EncodePdf(const TDib& dib, std::FILE* file, int dotsPerInch, double pageWidthMm,
               double pageHeightMm, std::string* reason) {
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    why.clear();
    if (!hasImageToSave(dib, file, why))
        return false;
    const int width = dib.Info->bmiHeader.biWidth;
    const int height = dib.Info->bmiHeader.biHeight;
    // The page: the size given, or the pixels at the resolution (72 dpi without one).
    const double dpi = dotsPerInch > 0 ? dotsPerInch : 72.0;
    const double widthMm = pageWidthMm > 0 ? pageWidthMm : width / dpi * 25.4;
    const double heightMm = pageHeightMm > 0 ? pageHeightMm : height / dpi * 25.4;
    const std::string pageWidth = Number(widthMm * PointsPerMm);
    const std::string pageHeight = Number(heightMm * PointsPerMm);

    PdfOut out(file);
    out.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    out.beginObject(1);
    out.write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    out.beginObject(2);
    out.write("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    out.beginObject(3);
    out.write("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageWidth + " " + pageHeight +
              "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>\nendobj\n");
    out.beginObject(4);
    out.write("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
              std::to_string(height) +
              " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"
              " /Length 6 0 R >>\nstream\n");
    std::size_t length = 0;
    if (!WriteImageStream(dib, out, length, &why))
        return false;
    out.write("\nendstream\nendobj\n");
    const std::string contents = "q " + pageWidth + " 0 0 " + pageHeight + " 0 0 cm /Im0 Do Q\n";
    out.beginObject(5);
    out.write("<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents +
              "endstream\nendobj\n");
    out.beginObject(6);
    out.write(std::to_string(length) + "\nendobj\n");
    if (!out.finish(1)) {
        why = Translate("PdfEncoder", "Die PDF-Datei konnte nicht geschrieben werden.");
        return false;
    }
    return true;
}

} // namespace pix::detail
