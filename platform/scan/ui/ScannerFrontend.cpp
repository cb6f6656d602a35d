#include "platform/scan/ui/ScannerFrontend.h"

#include "platform/gdi/Gdi.h"
#include "platform/scan/core/ScanReadyEvent.h"
#include "platform/scan/core/ScannedImageStore.h"
#include "platform/scan/ui/CancellableStep.h"
#include "platform/scan/ui/ScanOptionsDialog.h"
#include "platform/scan/ui/ScanProgressDialog.h"
#include "platform/scan/ui/ScannerSourceDialog.h"

#include <QCoreApplication>
#include <QWidget>
#include <atomic>
#include <mutex>

namespace pix::scan {

namespace {

constexpr const char* NoScannerText = QT_TRANSLATE_NOOP(
    "ScannerFrontend",
    "Es wurde kein Scanner gefunden. Bitte prüfen, ob der Scanner angeschlossen und "
    "eingeschaltet ist (Netzwerkscanner: im selben Netz).");

// Maker and model, and SANE's name to tell two alike apart.
QString deviceLabel(const ScannerInfo& info) {
    const std::string title = deviceTitle(info);
    return title == info.name ? QString::fromStdString(title)
                              : QStringLiteral("%1 (%2)").arg(QString::fromStdString(title),
                                                              QString::fromStdString(info.name));
}

QWidget* widgetOf(HWND window) {
    // An object that is not a widget gives nullptr, and the dialogs then open without a parent.
    return window != nullptr ? qobject_cast<QWidget*>(window->object) : nullptr;
}

void showError(HWND window, const std::string& text) {
    MessageBox(window, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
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

std::optional<std::vector<ScannerInfo>> ScannerFrontend::findDevices(HWND window) {
    // Starting SANE and asking network scanners take seconds, and a device
    // may never answer: off the UI thread, behind "Abbrechen", which ends
    // the helper (a fresh one is started next time).
    std::shared_ptr<SaneLibrary> library = library_ && library_->alive() ? library_ : nullptr;
    std::mutex libraryMutex;
    std::atomic<bool> stop{false};
    std::string error;
    std::vector<ScannerInfo> devices;
    const bool done = RunCancellableStep(
        widgetOf(window), QStringLiteral("ScannerSearchProgress"), tr("Scanner werden gesucht..."),
        [&] {
            std::shared_ptr<SaneLibrary> lib;
            {
                const std::lock_guard lock(libraryMutex);
                lib = library;
            }
            if (!lib) {
                lib = SaneLibrary::acquire(&error, &stop);
                const std::lock_guard lock(libraryMutex);
                library = lib;
                if (lib && stop)
                    lib->abandon();
            }
            if (lib && !stop)
                devices = lib->devices();
        },
        [&] {
            stop = true;
            const std::lock_guard lock(libraryMutex);
            if (library)
                library->abandon();
        });
    library_ = library;
    if (!done)
        return std::nullopt;
    if (!library_) {
        showError(window, error);
        return std::nullopt;
    }
    if (devices.empty()) {
        showError(window,
                  QCoreApplication::translate("ScannerFrontend", NoScannerText).toStdString());
        return std::nullopt;
    }
    devices_ = devices;
    return devices;
}

void ScannerFrontend::selectScanner(HWND window) {
    const auto devices = findDevices(window);
    if (!devices)
        return;
    ScannerSourceDialog dialog(*devices, chosen_, widgetOf(window));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedName().empty())
        chosen_ = dialog.selectedName();
}

ScannerInfo ScannerFrontend::knownDevice(const std::string& name) const {
    for (const ScannerInfo& info : devices_)
        if (info.name == name)
            return info;
    return ScannerInfo{name, {}, {}, {}};
}

void ScannerFrontend::scanImage(HWND window) {
    if (worker_ || options_) {
        showError(window, tr("Es läuft bereits ein Scan.").toStdString());
        return;
    }
    // The chosen source needs a running helper too; without a choice the
    // first device listed is used.
    std::string name = chosen_;
    if (name.empty() || !library_ || !library_->alive()) {
        const auto devices = findDevices(window);
        if (!devices)
            return;
        if (name.empty())
            name = devices->front().name;
    }
    const ScannerInfo info = knownDevice(name);
    const std::shared_ptr<SaneLibrary> library = library_;
    std::string error;
    std::shared_ptr<SaneDevice> device;
    const bool done = RunCancellableStep(
        widgetOf(window), QStringLiteral("ScannerOpenProgress"),
        tr("Verbindung zum Scanner wird aufgebaut..."),
        [&] { device = SaneDevice::open(library, name, &error, deviceTitle(info)); },
        [&] { library->abandon(); });
    if (!done)
        return;
    if (!device) {
        showError(window, error);
        return;
    }
    if (preparer_)
        preparer_(*device);
    device_ = std::move(device);
    target_ = window != nullptr ? window->object : nullptr;
    targetHandle_ = window;

    auto* options =
        new ScanOptionsDialog(device_->capabilities(), deviceLabel(info), widgetOf(window));
    if (lastSettings_)
        options->offer(*lastSettings_);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options_ = options;
    connect(options, &QDialog::finished, this, [this, options](int result) {
        if (result == QDialog::Accepted) {
            lastSettings_ = options->settings(); // offered again for the rest of the run
            startScan(*lastSettings_);
        } else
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
    // Not modal: the window stays usable while the scan runs; the image
    // comes as a posted event into whatever loop runs then.
    progress->setModal(false);
    progress->show();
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
