#include "platform/scan/ui/ScannerFrontend.h"

#include "platform/gdi/Gdi.h"
#include "platform/scan/core/ScanReadyEvent.h"
#include "platform/scan/core/ScannedImageStore.h"
#include "platform/scan/ui/ScanOptionsDialog.h"
#include "platform/scan/ui/ScanProgressDialog.h"
#include "platform/scan/ui/ScannerSourceDialog.h"
#include "platform/vcl/BusyProgress.h"

#include <QCoreApplication>
#include <QWidget>

namespace pix::scan {

namespace {

constexpr const char* NoScannerText =
    "Es wurde kein Scanner gefunden. Bitte prüfen, ob der Scanner angeschlossen und "
    "eingeschaltet ist (Netzwerkscanner: im selben Netz).";

QWidget* widgetOf(HWND window) {
    return window != nullptr ? qobject_cast<QWidget*>(window->object) : nullptr;
}

void showError(HWND window, const std::string& text) {
    MessageBox(window, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

// Looking for network scanners takes seconds: off the UI thread, with the
// busy dialog when it lasts. Says so when there is none.
std::vector<ScannerInfo> findDevices(const SaneLibrary& library, HWND window) {
    std::vector<ScannerInfo> devices;
    {
        BusyProgress busy(widgetOf(window), QStringLiteral("ScannerSearchProgress"),
                          QStringLiteral("Scanner werden gesucht..."));
        busy.RunInBackground([&] { devices = library.devices(); });
    }
    if (devices.empty())
        showError(window, NoScannerText);
    return devices;
}

} // namespace

ScannerFrontend::ScannerFrontend() = default;

ScannerFrontend::~ScannerFrontend() {
    worker_.reset(); // cancels and joins; its queued finish dies with this object
}

ScanOptionsDialog* ScannerFrontend::optionsDialog() const {
    return options_.data();
}

ScanProgressDialog* ScannerFrontend::progressDialog() const {
    return progress_.data();
}

ScannerFrontend& ScannerFrontend::instance() {
    static ScannerFrontend frontend;
    // Everything SANE is let go while the application still stands, never
    // from a static destructor after main: backends' exit routines then
    // find their own libraries torn down.
    static const bool releasedWithTheApplication = [] {
        qAddPostRoutine([] { instance().releaseScanner(); });
        return true;
    }();
    (void)releasedWithTheApplication;
    return frontend;
}

void ScannerFrontend::releaseScanner() {
    if (options_)
        options_->disconnect(this);
    delete options_.data();
    delete progress_.data();
    worker_.reset();
    device_.reset();
    library_.reset();
}

bool ScannerFrontend::ensureLibrary(HWND window) {
    // A helper ended after a cancel or a stall is replaced by a fresh one.
    if (library_ && library_->alive())
        return true;
    library_.reset();
    std::string error;
    library_ = SaneLibrary::acquire(&error);
    if (!library_)
        showError(window, error);
    return library_ != nullptr;
}

void ScannerFrontend::selectScanner(HWND window) {
    if (!ensureLibrary(window))
        return;
    const std::vector<ScannerInfo> devices = findDevices(*library_, window);
    if (devices.empty())
        return;
    ScannerSourceDialog dialog(devices, chosen_, widgetOf(window));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedName().empty())
        chosen_ = dialog.selectedName();
}

void ScannerFrontend::scanImage(HWND window) {
    if (worker_ || options_) {
        showError(window, "Es läuft bereits ein Scan.");
        return;
    }
    if (!ensureLibrary(window))
        return;
    std::string name = chosen_;
    if (name.empty()) {
        const std::vector<ScannerInfo> devices = findDevices(*library_, window);
        if (devices.empty())
            return;
        name = devices.front().name;
    }
    std::string error;
    std::shared_ptr<SaneDevice> device;
    {
        BusyProgress busy(widgetOf(window), QStringLiteral("ScannerOpenProgress"),
                          QStringLiteral("Verbindung zum Scanner wird aufgebaut..."));
        busy.RunInBackground([&] { device = SaneDevice::open(library_, name, &error); });
    }
    if (!device) {
        showError(window, error);
        return;
    }
    if (preparer_)
        preparer_(*device);
    device_ = std::move(device);
    target_ = window != nullptr ? window->object : nullptr;
    targetHandle_ = window;

    auto* options = new ScanOptionsDialog(device_->capabilities(), QString::fromStdString(name),
                                          widgetOf(window));
    options->setAttribute(Qt::WA_DeleteOnClose);
    options_ = options;
    connect(options, &QDialog::finished, this, [this, options](int result) {
        if (result == QDialog::Accepted)
            startScan(options->settings());
        else
            device_.reset();
    });
    options->open(); // window-modal, no nested loop: scanImage returns at once
}

void ScannerFrontend::startScan(const ScanSettings& settings) {
    std::string error;
    if (!device_->apply(settings, &error)) {
        device_.reset();
        if (target_)
            showError(targetHandle_, error);
        return;
    }
    QPointer<ScannerFrontend> self(this);
    worker_ = std::make_unique<ScanWorker>(device_, [self](ScanResult result) {
        // Worker thread: the image goes into the store at once, so it cannot
        // leak whatever happens to the window; the rest runs on the UI thread.
        std::uint32_t handle = 0;
        if (result.outcome == ScanOutcome::Image)
            handle = ScannedImageStore::instance().deposit(std::move(result.image));
        QMetaObject::invokeMethod(
            self.data(),
            [self, outcome = result.outcome, handle, message = result.message] {
                if (self)
                    self->finish(outcome, handle, message);
            },
            Qt::QueuedConnection);
    });
    auto* progress = new ScanProgressDialog(
        worker_->sharedProgress(),
        [this] {
            if (worker_)
                worker_->cancel();
        },
        widgetOf(targetHandle_));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress_ = progress;
    progress->open();
}

void ScannerFrontend::finish(ScanOutcome outcome, std::uint32_t handle,
                             const std::string& message) {
    if (worker_)
        lastByteNs_ = worker_->progress().lastByteNs.load();
    // The dialog goes first and at once: a message box below runs a nested
    // loop, in which a dialog only hidden would still refresh and cancel.
    delete progress_.data();
    worker_.reset();
    device_.reset();
    if (outcome == ScanOutcome::Image) {
        if (target_)
            QCoreApplication::postEvent(target_, new ScanReadyEvent(handle));
        else
            DibOwner(ScannedImageStore::instance().take(handle)); // nobody to take it
    } else if (outcome == ScanOutcome::Failed && target_) {
        showError(targetHandle_, message);
    } else if (outcome == ScanOutcome::Cancelled && !message.empty() && target_) {
        MessageBox(targetHandle_, message.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    }
    Q_EMIT scanEnded(outcome);
}

} // namespace pix::scan
