// The scanner library's flow for a window: choosing the source (kept for
// the run), the options step, the scan on a worker thread behind the
// progress dialog, and the handing over of each image as a posted
// ScanReadyEvent whose handle GetScanedDib turns into a record.
#pragma once

#include "platform/gdi/WindowHandle.h"
#include "platform/scan/core/ScanWorker.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pix::scan {

class ScanOptionsDialog;
class ScanProgressDialog;

class ScannerFrontend final : public QObject {
    Q_OBJECT
public:
    ScannerFrontend();
    // Cancels a scan still running and waits for its thread.
    ~ScannerFrontend() override;

    // The source dialog (modal); "Kein Scanner gefunden" when SANE has none.
    void selectScanner(HWND window);
    // Shows the options step and returns; after OK the scan runs and the
    // image is posted to window. Without a chosen source the first device
    // SANE lists is used.
    void scanImage(HWND window);

    const std::string& chosenDevice() const { return chosen_; }
    bool scanning() const { return worker_ != nullptr; }
    // The options step and the progress dialog while they are up.
    ScanOptionsDialog* optionsDialog() const;
    ScanProgressDialog* progressDialog() const;
    // steady_clock time (ns) when the last scan's last byte arrived.
    std::int64_t lastByteNs() const { return lastByteNs_; }

    // Tests set options of the test backend (picture, delays, statuses) on
    // the device before the options step.
    using DevicePreparer = std::function<void(SaneDevice&)>;
    void setDevicePreparer(DevicePreparer preparer) { preparer_ = std::move(preparer); }

    // The frontend of the run, made on first use; its scanner connection
    // ends with the application object.
    static ScannerFrontend& instance();
    // Ends a running scan and lets go of the scanner and of SANE.
    void releaseScanner();

Q_SIGNALS:
    // After a scan has ended: its image posted, its fault shown, or cancelled.
    void scanEnded(pix::scan::ScanOutcome outcome);

private:
    // The devices, or nullopt after a message or a cancel.
    std::optional<std::vector<ScannerInfo>> findDevices(HWND window);
    ScannerInfo knownDevice(const std::string& name) const;
    void startScan(const ScanSettings& settings);
    void finish(ScanOutcome outcome, std::uint32_t handle, const std::string& message);

    std::shared_ptr<SaneLibrary> library_;
    std::string chosen_;
    std::vector<ScannerInfo> devices_;         // as last listed
    std::optional<ScanSettings> lastSettings_; // offered again for the run
    DevicePreparer preparer_;
    std::shared_ptr<SaneDevice> device_;
    std::unique_ptr<ScanWorker> worker_;
    QPointer<ScanOptionsDialog> options_;
    QPointer<ScanProgressDialog> progress_;
    QPointer<QObject> target_; // the window the scan was started for
    HWND targetHandle_ = nullptr;
    std::int64_t lastByteNs_ = 0;
};

} // namespace pix::scan
