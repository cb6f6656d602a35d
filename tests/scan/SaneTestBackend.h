// The real SANE library with its test backend, configured from tests/scan/sane
// (dll.conf naming only "test"), so no real or network scanner is asked; SANE
// runs in the scan helper process built with the tests.
#pragma once

#include "platform/scan/core/SaneScanner.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace pix::scan::testing {

// The helper built with the tests, with the test backend's configuration:
// both go to the helper process through its environment.
inline void UseTestHelper(const char* saneConfigDir = PIXAMUND_SANE_TEST_CONFIG) {
    ::setenv("PIXAMUND_SCAN_HELPER", PIXAMUND_SCAN_HELPER_PATH, 1);
    // Only this folder is searched (no trailing colon).
    ::setenv("SANE_CONFIG_DIR", saneConfigDir, 1);
}

inline std::shared_ptr<SaneLibrary> TestBackendLibrary() {
    UseTestHelper();
    std::string error;
    return SaneLibrary::acquire(&error);
}

// test:0 with a picture and the area given in millimetres at 254 dpi, so
// one millimetre is ten pixels.
inline std::unique_ptr<SaneDevice> OpenTestDevice(std::shared_ptr<SaneLibrary> library,
                                                  const char* picture, double widthMm,
                                                  double heightMm) {
    std::string error;
    auto device = SaneDevice::open(std::move(library), "test:0", &error);
    if (!device)
        return device;
    device->setOption("test-picture", picture);
    device->setOption("tl-x", 0.0);
    device->setOption("tl-y", 0.0);
    device->setOption("br-x", widthMm);
    device->setOption("br-y", heightMm);
    return device;
}

} // namespace pix::scan::testing

namespace pix::scan::testing {

// FAKE device fault: the test backend gives its error statuses only at the
// first read, so a device that fails midway (unplugged, jammed, cover
// opened) is imitated by replacing the result of the real reads once the
// frame has passed afterBytes (done in the helper).
inline ReadFault FakeFaultMidway(int saneStatus, std::int64_t afterBytes) {
    return ReadFault{saneStatus, afterBytes};
}

} // namespace pix::scan::testing
