// Colours of an embedded ICC profile converted to sRGB through Little CMS.
//
// Each conversion runs in a Little CMS context of its own, so readers on
// different threads share nothing. The pixels are converted where they lie,
// one row at a time: the engine allows one buffer for input and output when
// both have the same pixel size. A photo's rows go in bands on one thread per
// core, sharing one transform, which is safe without its one-pixel cache.
#include "platform/pelmora/ColourProfile.h"

#include "platform/pelmora/DibStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <lcms2.h>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace pix::detail {

namespace {

struct ContextDeleter {
    void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
using ContextPtr = std::unique_ptr<std::remove_pointer_t<cmsContext>, ContextDeleter>;

struct ProfileDeleter {
    void operator()(cmsHPROFILE profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileDeleter>;

struct TransformDeleter {
    void operator()(cmsHTRANSFORM transform) const { cmsDeleteTransform(transform); }
};
using TransformPtr = std::unique_ptr<void, TransformDeleter>;

struct ToneCurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using ToneCurvePtr = std::unique_ptr<cmsToneCurve, ToneCurveDeleter>;

// Colorants of real sRGB profiles differ from the engine's own in the fifth
// decimal; those of other RGB spaces in the second.
constexpr double kColorantTolerance = 0.001;
// Rows are converted in bands on up to this many threads, each band at
// least kMinBandRows high.
constexpr unsigned kMaxBands = 8;
constexpr std::int32_t kMinBandRows = 256;
// A curve is sRGB's when every 8-bit level comes back within half a level.
constexpr double kLevelTolerance = 0.5;

// Profiles that describe a device's or a working space's colours; links,
// abstract and named-colour profiles describe no image's colours.
bool describesImageColours(cmsHPROFILE profile) {
    switch (cmsGetDeviceClass(profile)) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigOutputClass:
    case cmsSigColorSpaceClass:
        return cmsGetColorSpace(profile) == cmsSigRgbData;
    default:
        return false;
    }
}

bool sameColorant(cmsHPROFILE profile, cmsHPROFILE srgb, cmsTagSignature tag) {
    const auto* a = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
    const auto* b = static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, tag));
    return a != nullptr && b != nullptr && std::fabs(a->X - b->X) <= kColorantTolerance &&
           std::fabs(a->Y - b->Y) <= kColorantTolerance &&
           std::fabs(a->Z - b->Z) <= kColorantTolerance;
}

bool srgbCurve(cmsHPROFILE profile, const cmsToneCurve& srgbInverse, cmsTagSignature tag) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
    if (curve == nullptr)
        return false;
    for (int level = 0; level < 256; ++level) {
        const float linear = cmsEvalToneCurveFloat(curve, float(level) / 255.0f);
        const float encoded = cmsEvalToneCurveFloat(&srgbInverse, linear);
        if (std::fabs(double(encoded) * 255.0 - level) > kLevelTolerance)
            return false;
    }
    return true;
}

// A matrix-shaper profile with sRGB's colorants and tone curves: converting
// would change nothing but rounding.
bool describesSrgb(cmsHPROFILE profile, cmsHPROFILE srgb) {
    if (!cmsIsMatrixShaper(profile) || cmsIsCLUT(profile, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT))
        return false;
    if (!sameColorant(profile, srgb, cmsSigRedColorantTag) ||
        !sameColorant(profile, srgb, cmsSigGreenColorantTag) ||
        !sameColorant(profile, srgb, cmsSigBlueColorantTag))
        return false;
    const auto* srgbCurveTag = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
    if (srgbCurveTag == nullptr)
        return false;
    const ToneCurvePtr inverse(cmsReverseToneCurve(srgbCurveTag));
    return inverse != nullptr && srgbCurve(profile, *inverse, cmsSigRedTRCTag) &&
           srgbCurve(profile, *inverse, cmsSigGreenTRCTag) &&
           srgbCurve(profile, *inverse, cmsSigBlueTRCTag);
}

// The colour table's entries in use: RGBQUAD is B, G, R and a spare byte.
void convertColourTable(TDib& dib, cmsHTRANSFORM transform) {
    const BITMAPINFOHEADER& header = dib.Info->bmiHeader;
    const int capacity = 1 << header.biBitCount;
    const int used = header.biClrUsed != 0 && int(header.biClrUsed) < capacity
                         ? int(header.biClrUsed)
                         : capacity;
    cmsDoTransform(transform, dib.Info->bmiColors, dib.Info->bmiColors, cmsUInt32Number(used));
    if (dib.Storage != nullptr && dib.Storage->palette != nullptr)
        attachPalette(dib, used);
}

void convertRows(const TDib& dib, cmsHTRANSFORM transform, std::int32_t first, std::int32_t end) {
    const auto width = cmsUInt32Number(dib.Info->bmiHeader.biWidth);
    for (std::int32_t y = first; y < end; ++y) {
        std::uint8_t* row = dib.Bits + std::ptrdiff_t(y) * dib.LineBytes;
        cmsDoTransform(transform, row, row, width);
    }
}

// Bands of rows, one per core, the first on this thread. A band whose
// thread cannot start is converted here too.
void convertRowsInBands(const TDib& dib, cmsHTRANSFORM transform) {
    const std::int32_t height = std::abs(dib.Info->bmiHeader.biHeight);
    const auto cores = std::int32_t(std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBands));
    const std::int32_t bands = std::clamp(height / kMinBandRows, 1, cores);
    const auto bandStart = [height, bands](std::int32_t band) {
        return std::int32_t(std::int64_t(height) * band / bands);
    };
    std::vector<std::thread> workers;
    std::int32_t started = 1;
    try {
        workers.reserve(std::size_t(bands - 1));
        for (; started < bands; ++started)
            workers.emplace_back(convertRows, std::cref(dib), transform, bandStart(started),
                                 bandStart(started + 1));
    } catch (...) { // no more threads: the remaining bands run here
    }
    convertRows(dib, transform, 0, bandStart(1));
    convertRows(dib, transform, bandStart(started), height);
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

void KeepProfile(IccProfile& profile, const void* data, std::size_t size) noexcept {
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        profile.assign(bytes, bytes + size);
    } catch (...) {
        profile.clear();
    }
}

bool ConvertToSrgb(TDib& dib, const IccProfile& profile) {
    if (profile.empty() || profile.size() > UINT32_MAX || dib.Bits == nullptr ||
        dib.Info == nullptr || dib.Info->bmiHeader.biWidth <= 0)
        return false;
    const int bitCount = dib.Info->bmiHeader.biBitCount;
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!indexed && bitCount != 24)
        return false;

    const ContextPtr context(cmsCreateContext(nullptr, nullptr));
    if (context == nullptr)
        return false;
    const ProfilePtr source(
        cmsOpenProfileFromMemTHR(context.get(), profile.data(), cmsUInt32Number(profile.size())));
    const ProfilePtr srgb(cmsCreate_sRGBProfileTHR(context.get()));
    if (source == nullptr || srgb == nullptr || !describesImageColours(source.get()) ||
        describesSrgb(source.get(), srgb.get()))
        return false;
    const cmsUInt32Number format = indexed ? TYPE_BGRA_8 : TYPE_BGR_8;
    const TransformPtr transform(cmsCreateTransformTHR(context.get(), source.get(), format,
                                                       srgb.get(), format, INTENT_PERCEPTUAL,
                                                       cmsFLAGS_NOCACHE));
    if (transform == nullptr)
        return false;
    if (indexed)
        convertColourTable(dib, transform.get());
    else
        convertRowsInBands(dib, transform.get());
    return true;
}

} // namespace pix::detail
