// The conversion of an embedded colour profile to sRGB on a 6000 x 4000 photo
// (24 megapixels, a phone's or camera's picture): Display P3 converted, an
// sRGB profile recognised and skipped, and the memory the conversion adds.
#include "bench/ResidentMemory.h"
#include "bench/RunBenchmarks.h"
#include "bench/pelmora/PhotoPixels.h"
#include "platform/pelmora/ColourProfile.h"
#include "platform/pelmora/DibOwner.h"
#include "platform/pelmora/Pelmora2.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Takes ownership of the handle and closes it whether or not saving worked, so callers can pass a
// newly created profile straight in. A null handle or a failed size query gives an empty vector,
// which the benchmarks test before timing.
pix::detail::IccProfile saved(cmsHPROFILE profile) {
    pix::detail::IccProfile bytes;
    cmsUInt32Number size = 0;
    // With a null buffer lcms only reports the size needed; the second call fills the buffer once
    // it has that size.
    if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    if (profile != nullptr)
        cmsCloseProfile(profile);
    return bytes;
}

// 0: Display P3 (P3 primaries, D65, sRGB's curve); 1: sRGB.
pix::detail::IccProfile profileFor(int which) {
    if (which == 1)
        return saved(cmsCreate_sRGBProfile());
    // Order for parametric type 4 is gamma, a, b, c, d: (a*x + b)^gamma from d upwards, c*x below.
    // Both pieces meet at d: 0.04045 / 12.92 and ((0.04045 + 0.055) / 1.055)^2.4 are each about
    // 0.00313.
    const cmsFloat64Number curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* tone = cmsBuildParametricToneCurve(nullptr, 4, curve);
    cmsToneCurve* curves[3] = {tone, tone, tone};
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE p3{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    pix::detail::IccProfile bytes = saved(cmsCreateRGBProfile(&d65, &p3, curves));
    // All three channels share this one curve, so it is freed once, after the profile has been
    // written out.
    cmsFreeToneCurve(tone);
    return bytes;
}

pix::DibOwner photo() {
    pix::DibOwner dib(pix::newdib(kWidth, kHeight, 24, nullptr, 0));
    if (dib)
        pix::bench::paintPhoto(dib.get().Bits, kWidth, kHeight, dib.get().LineBytes);
    return dib;
}

void BM_ConvertToSrgb(benchmark::State& state) {
    const pix::DibOwner dib = photo();
    const pix::detail::IccProfile profile = profileFor(int(state.range(0)));
    if (!dib || profile.empty()) {
        state.SkipWithError("no photo or no profile");
        return;
    }
    for (auto _ : state) {
        // Copies the record, not the pixels: Bits still points at the rows dib owns.
        pix::TDib record = dib.get();
        benchmark::DoNotOptimize(pix::detail::ConvertToSrgb(record, profile));
    }
    state.SetLabel(state.range(0) == 0 ? "Display P3" : "sRGB (skipped)");
    // One iteration counts as 24 Mpixel, so 100 ms per conversion would show as 240.
    state.counters["Mpixel/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConvertToSrgb)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory the conversion adds over the photo's own rows.
void BM_ConvertToSrgb_PeakMemory(benchmark::State& state) {
    const pix::DibOwner dib = photo();
    const pix::detail::IccProfile profile = profileFor(0);
    if (!dib || profile.empty() || !pix::ResetResidentPeak()) {
        state.SkipWithError("no photo, no profile or no peak measurement");
        return;
    }
    long growth = 0;
    for (auto _ : state) {
        // The peak must be reset before the baseline is read, or VmHWM could still hold an earlier
        // high. The painted photo is already resident and so belongs to the baseline.
        pix::ResetResidentPeak();
        const long before = pix::ResidentKiB("VmRSS");
        pix::TDib record = dib.get();
        benchmark::DoNotOptimize(pix::detail::ConvertToSrgb(record, profile));
        growth = pix::ResidentKiB("VmHWM") - before;
    }
    state.counters["peak_growth_MiB"] = double(growth) / 1024;
    state.counters["image_MiB"] = double(dib.get().LineBytes) * kHeight / (1 << 20);
}
// growth keeps the last iteration's figure only, so one iteration is run.
BENCHMARK(BM_ConvertToSrgb_PeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return pix::RunBenchmarks(argc, argv);
}
