// JPEG reading through libjpeg (errors: JpegSupport.h), whole or reduced.
#include "platform/pelmora/CodecInput.h"
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/DibStorage.h"
#include "platform/pelmora/ExifOrientation.h"
#include "platform/pelmora/JpegScanLedger.h"
#include "platform/pelmora/JpegSupport.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/pelmora/ReducedJpeg.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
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

// ---- reading -------------------------------------------------------------

struct StreamSource {
    jpeg_source_mgr mgr; // first: libjpeg hands &mgr back as cinfo->src
    std::FILE* file = nullptr;
    JOCTET* buffer = nullptr;
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// At the end of the file an end marker is inserted, as libjpeg's own source
// does, so that a file missing only its end marker still decodes. Data cut
// short meets that marker inside a scan, which libjpeg reports as a warning,
// and a progressive file cut between scans is found incomplete.
boolean fillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    std::size_t n = std::fread(src->buffer, 1, kStreamBufferBytes, src->file);
    if (n == 0) {
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->mgr.next_input_byte = src->buffer;
    src->mgr.bytes_in_buffer = n;
    return TRUE;
}

// libjpeg's warnings report corrupt data (cut or overwritten scans, stray
// markers, inconsistent progressions), which it would fill with grey and go
// on. A photo that silently lost a piece must not go on to print, so each is
// a failure, except the two about unknown header versions and stray bytes
// between the header's markers (cameras and editors leave some after APP0),
// which lose no picture data. After the header the same warning follows a
// scan whose coded data ended before its bytes did, which is corrupt data.
void failOnCorruptData(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM)
        return;
    if (code == JWRN_EXTRANEOUS_DATA && reinterpret_cast<JpegError*>(cinfo->err)->readingHeader)
        return;
    cinfo->err->error_exit(cinfo);
}

void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > src->bytes_in_buffer) {
        remaining -= src->bytes_in_buffer;
        fillInput(cinfo);
    }
    src->next_input_byte += remaining;
    src->bytes_in_buffer -= remaining;
}

// Progress reports come before each step of input, so every scan is seen by
// the ledger before its data is decoded.
struct ScanWatch {
    jpeg_progress_mgr mgr; // first: libjpeg hands &mgr back as cinfo->progress
    JpegScanLedger* ledger = nullptr;
};

void watchScans(j_common_ptr cinfo) {
    auto* watch = reinterpret_cast<ScanWatch*>(cinfo->progress);
    if (cinfo->is_decompressor &&
        !watch->ledger->admitScan(*reinterpret_cast<j_decompress_ptr>(cinfo)))
        failWith(cinfo, JERR_BAD_PROGRESSION);
}

std::uint8_t clampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// CMYK rows to BGR. Adobe writes inverted CMYK (255 = no ink), which nearly
// every CMYK JPEG is; without the Adobe marker the values are taken as ink.
void cmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = clampByte((y * k + 127) / 255);
        bgr[1] = clampByte((m * k + 127) / 255);
        bgr[2] = clampByte((c * k + 127) / 255);
    }
}

std::int32_t pelsPerMetre(double dotsPerUnit, int unit) {
    if (unit == 1)
        return static_cast<std::int32_t>(std::lround(dotsPerUnit / kMetresPerInch));
    if (unit == 2)
        return static_cast<std::int32_t>(std::lround(dotsPerUnit * 100.0));
    return 0;
}

class JpegReader final {
public:
    // profile, when given, receives the file's ICC profile (APP2 chunks in order).
    explicit JpegReader(std::FILE* file, IccProfile* profile = nullptr,
                        JpegReduction* reduction = nullptr)
        : ledger_(streamBytes(file)), profile_(profile), reduction_(reduction) {
        source_.file = file;
        installErrorHandler(error_);
        error_.mgr.emit_message = failOnCorruptData;
        cinfo_.err = &error_.mgr;
    }
    ~JpegReader() {
        jpeg_destroy_decompress(&cinfo_);
        if (dib_.Bits != nullptr)
            deldib(dib_);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    TDib read() {
        input_.reset(new (std::nothrow) JOCTET[kStreamBufferBytes]);
        if (input_ == nullptr)
            return {};
        source_.buffer = input_.get();
        auto body = [this] {
            return decode();
        };
        if (!runGuarded(error_.jump, body))
            return {};
        TDib upright = applyExifOrientation(std::exchange(dib_, TDib{}), orientation_);
        return upright;
    }

private:
    bool decode() {
        jpeg_create_decompress(&cinfo_);
        // Coefficient buffers of progressive files are bounded too; without a
        // backing store libjpeg fails instead of going past this.
        const std::size_t cap = std::min<std::size_t>(MaxImageBytes(), LONG_MAX / 2);
        cinfo_.mem->max_memory_to_use = static_cast<long>(2 * cap);

        source_.mgr.init_source = initSource;
        source_.mgr.fill_input_buffer = fillInput;
        source_.mgr.skip_input_data = skipInput;
        source_.mgr.resync_to_restart = jpeg_resync_to_restart;
        source_.mgr.term_source = termSource;
        cinfo_.src = &source_.mgr;
        watch_.mgr.progress_monitor = watchScans;
        watch_.ledger = &ledger_;
        cinfo_.progress = &watch_.mgr;
        jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, 0xFFFF);
        if (profile_ != nullptr)
            jpeg_save_markers(&cinfo_, JPEG_APP0 + 2, 0xFFFF);

        error_.readingHeader = true;
        const int header = jpeg_read_header(&cinfo_, TRUE);
        error_.readingHeader = false;
        if (header != JPEG_HEADER_OK || !ledger_.frameFitsFile(cinfo_))
            return false;
        // Image bytes in 64 bits: width and height are each up to 65500.
        const std::int64_t lineBytes = dibLineBytes(cinfo_.image_width, 24);
        if (lineBytes == 0 || lineBytes * std::int64_t{cinfo_.image_height} >
                                  static_cast<std::int64_t>(MaxImageBytes()))
            return false;
        orientation_ = savedOrientation();
        JOCTET* icc = nullptr;
        unsigned int iccBytes = 0;
        if (profile_ != nullptr && jpeg_read_icc_profile(&cinfo_, &icc, &iccBytes)) {
            KeepProfile(*profile_, icc, iccBytes);
            std::free(icc);
        }

        bool cmyk = false;
        switch (cinfo_.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            cinfo_.out_color_space = JCS_EXT_BGR;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo_.out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default:
            return false;
        }
        cinfo_.dct_method = JDCT_ISLOW;
        if (reduction_ != nullptr)
            planReduction(cmyk);
        // With several scans this reads the whole file into coefficients.
        jpeg_start_decompress(&cinfo_);
        if (jpeg_has_multiple_scans(&cinfo_) && !ledger_.complete(cinfo_))
            return false;
        if (reduction_ != nullptr)
            cutColumns();

        const auto width = static_cast<std::int32_t>(cinfo_.output_width);
        const auto height = reduction_ != nullptr && reduction_->Cut
                                ? reduction_->Height
                                : static_cast<std::int32_t>(cinfo_.output_height);
        dib_ = allocateDib(width, height, 24);
        if (dib_.Bits == nullptr)
            return false;
        if (cinfo_.saw_JFIF_marker) {
            dib_.Info->bmiHeader.biXPelsPerMeter =
                pelsPerMetre(cinfo_.X_density, cinfo_.density_unit);
            dib_.Info->bmiHeader.biYPelsPerMeter =
                pelsPerMetre(cinfo_.Y_density, cinfo_.density_unit);
        }

        if (cmyk)
            readCmykRows(width);
        else if (reduction_ != nullptr && reduction_->Cut)
            readCutRows();
        else
            readBgrRows();
        jpeg_finish_decompress(&cinfo_);
        return true;
    }

    // The scale and the cut the caller plans for this file; a cut only for
    // upright files without CMYK (the others are read whole, scaled).
    void planReduction(bool cmyk) {
        JpegReduction& r = *reduction_;
        if (r.Plan)
            r.Plan(r, std::int32_t(cinfo_.image_width), std::int32_t(cinfo_.image_height),
                   orientation_);
        r.ScaleEighths = std::clamp(r.ScaleEighths, 1, 8);
        cinfo_.scale_num = unsigned(r.ScaleEighths);
        cinfo_.scale_denom = 8;
        jpeg_calc_output_dimensions(&cinfo_);
        const auto w = std::int32_t(cinfo_.output_width), h = std::int32_t(cinfo_.output_height);
        const bool turned = orientation_ >= 5;
        r.ScaledWidth = turned ? h : w;
        r.ScaledHeight = turned ? w : h;
        r.Cut = r.Cut && orientation_ == 1 && !cmyk && r.Width > 0 && r.Height > 0 && r.Left >= 0 &&
                r.Top >= 0 && r.Left + std::int64_t{r.Width} <= w &&
                r.Top + std::int64_t{r.Height} <= h;
        if (!r.Cut) {
            r.Left = r.Top = 0;
            r.Width = r.ScaledWidth;
            r.Height = r.ScaledHeight;
        }
    }

    void cutColumns() {
        JpegReduction& r = *reduction_;
        if (!r.Cut || (r.Left == 0 && r.Width == std::int32_t(cinfo_.output_width)))
            return;
        JDIMENSION left = JDIMENSION(r.Left), width = JDIMENSION(r.Width);
        jpeg_crop_scanline(&cinfo_, &left, &width); // widened to whole blocks
        r.Left = std::int32_t(left);
        r.Width = std::int32_t(width);
    }

    // The rows above the region skipped, its rows read, the rest skipped:
    // skipped rows are entropy-decoded (so a damaged file still fails) but
    // never transformed.
    void readCutRows() {
        const JDIMENSION top = JDIMENSION(reduction_->Top);
        const JDIMENSION end = top + JDIMENSION(reduction_->Height);
        if (top > 0 && jpeg_skip_scanlines(&cinfo_, top) != top)
            failWith(reinterpret_cast<j_common_ptr>(&cinfo_), JERR_BAD_STATE);
        readRowsUpTo(end, top);
        // libjpeg skips a run to the image's end without decoding it: the
        // last row is read, so that damage anywhere still fails the read.
        const JDIMENSION rest = cinfo_.output_height - cinfo_.output_scanline;
        if (rest == 0)
            return;
        if (rest > 1)
            jpeg_skip_scanlines(&cinfo_, rest - 1);
        spareRow_.reset(new (std::nothrow) JSAMPLE[3 * std::size_t(cinfo_.output_width)]);
        if (spareRow_ == nullptr)
            failWith(reinterpret_cast<j_common_ptr>(&cinfo_), JERR_OUT_OF_MEMORY);
        JSAMPROW last = spareRow_.get();
        jpeg_read_scanlines(&cinfo_, &last, 1);
    }

    // Scanlines up to end straight into the record's rows, bottom-up (no
    // second image buffer); scanline top goes to the record's top row.
    void readRowsUpTo(JDIMENSION end, JDIMENSION top) {
        JSAMPROW rows[kRowBatch];
        while (cinfo_.output_scanline < end) {
            const JDIMENSION first = cinfo_.output_scanline;
            const JDIMENSION count = std::min(kRowBatch, end - first);
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = rowFromTop(dib_, std::int32_t(first - top + i));
            jpeg_read_scanlines(&cinfo_, rows, count);
        }
    }

    void readBgrRows() { readRowsUpTo(cinfo_.output_height, 0); }

    void readCmykRows(std::int32_t width) {
        cmykRow_.reset(new (std::nothrow) JSAMPLE[4 * std::size_t(width)]);
        if (cmykRow_ == nullptr)
            failWith(reinterpret_cast<j_common_ptr>(&cinfo_), JERR_OUT_OF_MEMORY);
        JSAMPROW row = cmykRow_.get();
        const bool inverted = cinfo_.saw_Adobe_marker != 0;
        while (cinfo_.output_scanline < cinfo_.output_height) {
            const auto y = static_cast<std::int32_t>(cinfo_.output_scanline);
            if (jpeg_read_scanlines(&cinfo_, &row, 1) != 1)
                continue;
            cmykToBgr(row, rowFromTop(dib_, y), cinfo_.output_width, inverted);
        }
    }

    int savedOrientation() const {
        for (jpeg_saved_marker_ptr m = cinfo_.marker_list; m != nullptr; m = m->next) {
            if (m->marker == JPEG_APP0 + 1) {
                const int o = exifOrientation(m->data, m->data_length);
                if (o != 1)
                    return o;
            }
        }
        return 1;
    }

    jpeg_decompress_struct cinfo_{};
    JpegError error_{};
    StreamSource source_{};
    JpegScanLedger ledger_;
    ScanWatch watch_{};
    std::unique_ptr<JOCTET[]> input_;
    std::unique_ptr<JSAMPLE[]> cmykRow_;
    std::unique_ptr<JSAMPLE[]> spareRow_; // a row read past the cut region
    TDib dib_{};
    int orientation_ = 1;
    IccProfile* profile_;
    JpegReduction* reduction_;
};

} // namespace

TDib DecodeJpeg(std::FILE* file) {
    if (file == nullptr)
        return {};
    JpegReader reader(file);
    return reader.read();
}

TDib DecodeJpeg(std::FILE* file, IccProfile& profile) {
    if (file == nullptr)
        return {};
    JpegReader reader(file, &profile);
    return reader.read();
}

TDib DecodeJpeg(std::FILE* file, IccProfile& profile, JpegReduction& reduction) {
    if (file == nullptr)
        return {};
    JpegReader reader(file, &profile, &reduction);
    return reader.read();
}

} // namespace pix::detail
