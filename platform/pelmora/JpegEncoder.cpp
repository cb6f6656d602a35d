// JPEG writing through libjpeg (errors: JpegSupport.h): to a file and to memory.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/JpegPngWriteError.h"
#include "platform/pelmora/JpegSupport.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace pix::detail {

namespace {

// ---- writing -------------------------------------------------------------

struct StreamDestination {
    jpeg_destination_mgr mgr; // first: libjpeg hands &mgr back as cinfo->dest
    std::FILE* file = nullptr;
    // Borrowed from JpegWriter::output_, which owns the memory and must outlive the compression.
    JOCTET* buffer = nullptr;
    int writeErrno = 0;
    bool writeFailed = false;
};

// Declares the whole buffer free again. Both fields must be reset together, because libjpeg
// advances the pointer and lowers the count as it emits bytes.
void resetBuffer(StreamDestination* dest) {
    dest->mgr.next_output_byte = dest->buffer;
    dest->mgr.free_in_buffer = kStreamBufferBytes;
}

// Writes the first bytes of the buffer and records a failure in the destination, leaving the jump
// out of libjpeg to the callers. errno is cleared first, so a recorded 0 means that the stream
// gave no cause.
bool writeOut(j_compress_ptr cinfo, std::size_t bytes) {
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    errno = 0;
    if (std::fwrite(dest->buffer, 1, bytes, dest->file) != bytes) {
        dest->writeFailed = true;
        dest->writeErrno = errno;
        return false;
    }
    return true;
}

void initDestination(j_compress_ptr cinfo) {
    resetBuffer(reinterpret_cast<StreamDestination*>(cinfo->dest));
}

// libjpeg calls this when the buffer is full. The whole buffer is written whatever free_in_buffer
// says, as libjpeg's contract demands. Returning FALSE would mean suspension, so a failed write
// leaves through error_exit instead.
boolean emptyOutput(j_compress_ptr cinfo) {
    if (!writeOut(cinfo, kStreamBufferBytes))
        failWith(reinterpret_cast<j_common_ptr>(cinfo), JERR_FILE_WRITE);
    resetBuffer(reinterpret_cast<StreamDestination*>(cinfo->dest));
    return TRUE;
}

// Writes the rest and flushes, so that a full disk shows here and not later.
void termDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    // Only the used part is written: with 65000 of the 65536 bytes still free, that is 536 bytes.
    if (!writeOut(cinfo, kStreamBufferBytes - dest->mgr.free_in_buffer))
        failWith(reinterpret_cast<j_common_ptr>(cinfo), JERR_FILE_WRITE);
    errno = 0;
    if (std::fflush(dest->file) != 0 || std::ferror(dest->file)) {
        dest->writeFailed = true;
        dest->writeErrno = errno;
        failWith(reinterpret_cast<j_common_ptr>(cinfo), JERR_FILE_WRITE);
    }
}

// Owns everything one compression needs, so that a longjmp out of encode leaks nothing: the
// destructor releases libjpeg's state first, then the buffers go with their members.
class JpegWriter final {
public:
    // The error handler must be in place before jpeg_create_compress, which can already fail and
    // which keeps err while zeroing the rest of the struct.
    JpegWriter(const TDib& dib, std::FILE* file) : dib_(dib) {
        dest_.file = file;
        installErrorHandler(error_);
        cinfo_.err = &error_.mgr;
    }
    // Also correct when write returned before encode ran: cinfo_ starts zeroed, and libjpeg's
    // destroy does nothing while the memory manager pointer is null.
    ~JpegWriter() { jpeg_destroy_compress(&cinfo_); }
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    // Checks depth and size and allocates the buffers before libjpeg is entered, then runs encode
    // under the jump guard. On failure it returns false and fills reason unless that is null.
    bool write(int dotsPerInch, int quality, std::string* reason) {
        const BITMAPINFOHEADER& h = dib_.Info->bmiHeader;
        const int bits = h.biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
            setReason(
                reason,
                FillIn(Translate(
                           "JpegCodec",
                           "Bilder mit %1 Bit je Pixel können nicht als JPEG gespeichert werden"),
                       {std::to_string(bits)}));
            return false;
        }
        if (h.biWidth > JPEG_MAX_DIMENSION || h.biHeight > JPEG_MAX_DIMENSION) {
            setReason(
                reason,
                FillIn(
                    Translate(
                        "JpegCodec",
                        "Das Bild ist für das JPEG-Format zu groß (höchstens %1 Pixel je Seite)"),
                    {std::to_string(JPEG_MAX_DIMENSION)}));
            return false;
        }
        // Allocated here and not in encode, whose locals a longjmp would skip without running
        // destructors. The nothrow form turns lack of memory into a reason instead of an
        // exception.
        output_.reset(new (std::nothrow) JOCTET[kStreamBufferBytes]);
        if (bits <= 8)
            expandedRow_.reset(new (std::nothrow) JSAMPLE[3 * std::size_t(h.biWidth)]);
        if (output_ == nullptr || (bits <= 8 && expandedRow_ == nullptr)) {
            setReason(reason, Translate("JpegCodec",
                                        "Nicht genügend Arbeitsspeicher zum Schreiben des Bildes"));
            return false;
        }
        dest_.buffer = output_.get();

        auto body = [this, dotsPerInch, quality] {
            return encode(dotsPerInch, quality);
        };
        if (runGuarded(error_.jump, body))
            return true;
        // Tells a failed stream write, whose errno was kept, from any other libjpeg error; both
        // arrive here through the same jump.
        if (dest_.writeFailed)
            setReason(reason, writeFailureReason(dest_.writeErrno));
        else
            setReason(reason,
                      Translate("JpegCodec", "Das Bild konnte nicht als JPEG kodiert werden"));
        return false;
    }

private:
    static void setReason(std::string* reason, std::string text) {
        if (reason != nullptr)
            *reason = std::move(text);
    }

    // Returns only on success; every libjpeg error leaves by longjmp to runGuarded. Locals must
    // therefore stay trivially destructible.
    bool encode(int dotsPerInch, int quality) {
        jpeg_create_compress(&cinfo_);
        // Set after jpeg_create_compress, which would otherwise wipe cinfo_.dest.
        dest_.mgr.init_destination = initDestination;
        dest_.mgr.empty_output_buffer = emptyOutput;
        dest_.mgr.term_destination = termDestination;
        cinfo_.dest = &dest_.mgr;

        const BITMAPINFOHEADER& h = dib_.Info->bmiHeader;
        const std::int32_t width = h.biWidth;
        const std::int32_t height = h.biHeight;
        cinfo_.image_width = static_cast<JDIMENSION>(width);
        cinfo_.image_height = static_cast<JDIMENSION>(height);
        // Indexed rows are expanded to BGR; 32-bit rows are B,G,R,X.
        cinfo_.in_color_space = h.biBitCount == 32 ? JCS_EXT_BGRX : JCS_EXT_BGR;
        // Colour space and component count must be set before jpeg_set_defaults, which derives the
        // JPEG colour space from the input's. The later settings must follow it, or it would
        // overwrite them.
        cinfo_.input_components = h.biBitCount == 32 ? 4 : 3;
        jpeg_set_defaults(&cinfo_); // YCbCr, 4:2:0
        // Quality 0 becomes 1 and 150 becomes 100. TRUE limits quantisation values to 255, which
        // keeps the file baseline compatible.
        jpeg_set_quality(&cinfo_, std::clamp(quality, 1, 100), TRUE);
        cinfo_.dct_method = JDCT_ISLOW;
        // Zero or a negative resolution leaves libjpeg's default, a density without a unit.
        if (dotsPerInch > 0) {
            // Unit 1 means dots per inch. The density fields hold 16 bits, so 70000 is stored as
            // 65535 rather than wrapping.
            cinfo_.density_unit = 1;
            cinfo_.X_density = static_cast<UINT16>(std::min(dotsPerInch, 65535));
            cinfo_.Y_density = cinfo_.X_density;
        }

        jpeg_start_compress(&cinfo_, TRUE);
        if (h.biBitCount > 8) {
            // These rows are handed to libjpeg straight from the record, up to kRowBatch at a
            // time, without an expansion buffer.
            JSAMPROW rows[kRowBatch];
            while (cinfo_.next_scanline < cinfo_.image_height) {
                const JDIMENSION first = cinfo_.next_scanline;
                // The last batch may be shorter: with height 100 and first 96, count is 4.
                const JDIMENSION count = std::min(kRowBatch, cinfo_.image_height - first);
                for (JDIMENSION i = 0; i < count; ++i)
                    rows[i] = rowFromTop(dib_, std::int32_t(first + i));
                // Advances next_scanline by the rows taken, which is what ends the loop.
                jpeg_write_scanlines(&cinfo_, rows, count);
            }
        } else {
            JSAMPROW row = expandedRow_.get();
            while (cinfo_.next_scanline < cinfo_.image_height) {
                const auto y = static_cast<std::int32_t>(cinfo_.next_scanline);
                // Stored rows run bottom up while JPEG wants the top first: with height 100,
                // output row 0 is stored row 99.
                expandIndexedRow(height - 1 - y, width, row);
                jpeg_write_scanlines(&cinfo_, &row, 1);
            }
        }
        // Flushes the last coded data and calls termDestination, so a write error can still jump
        // out here.
        jpeg_finish_compress(&cinfo_);
        return true;
    }

    // Looks up each pixel of one stored row in the colour table and writes width * 3 bytes to bgr.
    // The caller supplies the stored row number, already flipped.
    void expandIndexedRow(std::int32_t storedRow, std::int32_t width, JSAMPLE* bgr) const {
        const RGBQUAD* table = dib_.Info->bmiColors;
        const int bits = dib_.Info->bmiHeader.biBitCount;
        const std::uint8_t* src = dib_.Bits + std::ptrdiff_t(storedRow) * dib_.LineBytes;
        for (std::int32_t x = 0; x < width; ++x, bgr += 3) {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 reads the low half of
            // byte 2; at 1 bit, x = 10 reads bit 5 of byte 1.
            unsigned index = 0;
            if (bits == 8)
                index = src[x];
            else if (bits == 4)
                index = (x & 1) ? (src[x >> 1] & 0x0Fu) : (src[x >> 1] >> 4);
            else
                index = (src[x >> 3] >> (7 - (x & 7))) & 1u;
            const RGBQUAD& c = table[index];
            bgr[0] = c.rgbBlue;
            bgr[1] = c.rgbGreen;
            bgr[2] = c.rgbRed;
        }
    }

    // Held by reference, so the record must outlive the writer.
    const TDib& dib_;
    jpeg_compress_struct cinfo_{};
    JpegError error_{};
    StreamDestination dest_{};
    std::unique_ptr<JOCTET[]> output_;
    std::unique_ptr<JSAMPLE[]> expandedRow_;
};

} // namespace

bool EncodeJpeg(const TDib& dib, std::FILE* file, int dotsPerInch, int quality,
                std::string* reason) {
    // Requires positive dimensions, which also turns away records with a negative height; the row
    // arithmetic above relies on this.
    if (dib.Bits == nullptr || dib.Info == nullptr || file == nullptr ||
        dib.Info->bmiHeader.biWidth <= 0 || dib.Info->bmiHeader.biHeight <= 0) {
        if (reason != nullptr)
            *reason = Translate("JpegCodec", "Es ist kein Bild zum Speichern vorhanden");
        return false;
    }
    JpegWriter writer(dib, file);
    return writer.write(dotsPerInch, quality, reason);
}

} // namespace pix::detail

namespace pix {

// Runs the file encoder on a memory stream and copies the result into bytes, which stays empty
// when false is returned.
bool EncodeJpegToMemory(const TDib& dib, int dotsPerInch, int quality,
                        std::vector<std::uint8_t>& bytes, std::string* reason) {
    bytes.clear();
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) {
        if (reason != nullptr)
            *reason =
                Translate("JpegCodec", "Nicht genügend Arbeitsspeicher zum Schreiben des Bildes");
        return false;
    }
    const bool encoded = detail::EncodeJpeg(dib, stream, dotsPerInch, quality, reason);
    const bool closed = std::fclose(stream) == 0; // buffer and size are final now
    // Taken over only after fclose, since the stream may move its buffer until then, and before
    // any return, so that each path frees it.
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    // Tested before closed, because EncodeJpeg has already given the more exact reason.
    if (!encoded)
        return false;
    if (!closed) {
        if (reason != nullptr)
            *reason =
                Translate("JpegCodec", "Nicht genügend Arbeitsspeicher zum Schreiben des Bildes");
        return false;
    }
    bytes.assign(reinterpret_cast<const std::uint8_t*>(buffer),
                 reinterpret_cast<const std::uint8_t*>(buffer) + size);
    return true;
}

} // namespace pix
