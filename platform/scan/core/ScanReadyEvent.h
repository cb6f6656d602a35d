// Message $0401 (WM_USER + 1): a scanned image is ready. Posted to the
// window the scan was started for; wParam goes unchanged to GetScanedDib.
#pragma once

#include <QEvent>
#include <cstdint>

namespace pix::scan {

class ScanReadyEvent final : public QEvent {
public:
    static constexpr QEvent::Type Type = static_cast<QEvent::Type>(QEvent::User + 1);
    explicit ScanReadyEvent(std::uint32_t wParam) : QEvent(Type), WParam(wParam) {}
    const std::uint32_t WParam;
};

} // namespace pix::scan
