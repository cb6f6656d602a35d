// Fake devices for tests: a page raster with switches and a call log.
#include "platform/gdi/FakeDevices.h"

#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <new>

namespace pix {

// Builds a device context with a page raster of its own, and ties it to one state object that
// holds the switches and the call log. The constructor copies the options into the context and
// shares the state with it; the accessors then read or clear that log. The context dies with its
// FakeDevice.
FakeDeviceOptions FakeDeviceOptions::printer(int width, int height, int dpi) {
    FakeDeviceOptions options;
    options.technology = DT_RASPRINTER;
    options.width = width;
    options.height = height;
    options.dpi = dpi;
    options.bitsPerPixel = 24;
    return options;
}

FakeDevice::FakeDevice(const FakeDeviceOptions& options)
    : state_(std::make_shared<FakeDeviceState>()) {
    state_->options = options;
    auto* dc = new DeviceContext;
    dc->kind = DeviceKind::Page;
    dc->technology = options.technology;
    dc->dpiX = dc->dpiY = options.dpi;
    dc->width = options.width;
    dc->height = options.height;
    dc->bitsPerPixel = options.bitsPerPixel;
    if (!options.dibToDevice)
        dc->rasterCaps &= ~RC_DIBTODEV;
    // A size of 0 or less still gives a one-pixel side: 0 x 480 makes a 1 x 480 raster, while
    // dc->width stays 0.
    dc->page =
        QImage(std::max(1, options.width), std::max(1, options.height), QImage::Format_RGB32);
    // QImage leaves new pixels uninitialised, so the white page needs this fill.
    dc->page.fill(0xFFFFFFFFu);
    dc->palette = GetDefaultPalette();
    dc->fake = state_;
    dc_ = dc;
}

FakeDevice::~FakeDevice() {
    DeleteDC(dc_);
}

QImage FakeDevice::page() const {
    return dc_->page;
}

const std::vector<DeviceCall>& FakeDevice::calls() const {
    return state_->calls;
}

int FakeDevice::count(DeviceCallKind kind) const {
    return int(std::count_if(state_->calls.begin(), state_->calls.end(),
                             [kind](const DeviceCall& call) { return call.kind == kind; }));
}

// Returns copies, which outlast clearCalls(), unlike references into calls().
std::vector<DeviceCall> FakeDevice::callsOf(DeviceCallKind kind) const {
    std::vector<DeviceCall> result;
    std::copy_if(state_->calls.begin(), state_->calls.end(), std::back_inserter(result),
                 [kind](const DeviceCall& call) { return call.kind == kind; });
    return result;
}

void FakeDevice::clearCalls() {
    state_->calls.clear();
}

FakeDeviceOptions& FakeDevice::options() {
    return state_->options;
}

} // namespace pix
