// Fake devices for tests: what cannot exist here (a printer, a driver that
// refuses operations) stood in by a raster with switches. A fake device has a
// page raster of its own, so what is drawn onto it can be inspected, and it
// logs the transfers made through it and through memory DCs made compatible
// with it (which share its switches, as they would share a driver).
#pragma once

#include "platform/gdi/Gdi.h"

#include <QImage>
#include <memory>
#include <vector>

namespace pix {

struct FakeDeviceState;

struct FakeDeviceOptions {
    int technology = DT_RASDISPLAY;
    int width = 640; // page raster size in pixels
    int height = 480;
    int dpi = 96; // LOGPIXELSX and LOGPIXELSY
    int bitsPerPixel = 32;
    bool dibToDevice = true;            // RC_DIBTODEV in RASTERCAPS
    bool failStretchDIBits = false;     // StretchDIBits returns GDI_ERROR
    bool failSetDIBitsToDevice = false; // SetDIBitsToDevice returns 0
    bool failSetDIBits = false;         // SetDIBits with a DC of this device returns 0
    bool failStretchBlt = false;        // StretchBlt / BitBlt onto this device return 0
    bool failCompatibleBitmap = false;  // CreateCompatibleBitmap returns nullptr

    // A printer page without a physical printer.
    static FakeDeviceOptions printer(int width, int height, int dpi);
};

enum class DeviceCallKind {
    StretchDIBits,
    SetDIBitsToDevice,
    SetDIBits,
    StretchBlt, // BitBlt logs as StretchBlt with equal extents
    CreateCompatibleBitmap,
};

struct DeviceCall {
    DeviceCallKind kind;
    HDC dc = nullptr; // the DC the call was made on (fake or compatible memory DC)
    int xDest = 0;    // destination rectangle (for SetDIBits: startScan, scanLines
    int yDest = 0;    //   in yDest, destHeight)
    int destWidth = 0;
    int destHeight = 0;
    const void* bits = nullptr; // the source bits passed, if any
    int result = 0;
};

class FakeDevice final {
public:
    explicit FakeDevice(const FakeDeviceOptions& options = {});
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    HDC dc() const { return dc_; }
    // The page raster (shared, not copied). Starts white.
    QImage page() const;

    const std::vector<DeviceCall>& calls() const;
    int count(DeviceCallKind kind) const;
    // The calls of one kind, in order.
    std::vector<DeviceCall> callsOf(DeviceCallKind kind) const;
    void clearCalls();

    // Switches can be flipped between calls; memory DCs made compatible
    // earlier see the change.
    FakeDeviceOptions& options();

private:
    std::shared_ptr<FakeDeviceState> state_;
    HDC dc_ = nullptr;
};

} // namespace pix
