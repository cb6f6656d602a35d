// Opening an image that takes long to read: the read runs on a worker thread
// behind the busy dialog "Das Bild wird geladen …", and the image replaces the
// current one on the user-interface thread once read; a quick open shows no
// dialog. The slow read is a fake reader held by a latch the test releases
// when it has seen the dialog, and the quick one runs on a busy clock the
// test moves itself, so nothing here depends on how long a read really takes.
#include "platform/pelmora/Pelmora2.h"
#include "platform/vcl/BusyProgress.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace pix::test {
namespace {

const QString OpenProgressName = QStringLiteral("OpenProgress");

// Reads with OpenDib once the test releases it; until then the read seems
// slow. It gives up waiting after a generous bound, so that a dialog that
// never comes fails the test instead of hanging it.
class FakeSlowReader {
public:
    TDib operator()(const char* fileName) {
        readerThread_ = std::this_thread::get_id();
        released_ =
            gate_.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        return OpenDib(fileName, 0, nullptr);
    }
    void release() { gate_.set_value(); }
    bool wasReleased() const { return released_; }
    std::thread::id readerThread() const { return readerThread_; }

private:
    std::promise<void> gate_;
    std::atomic<bool> released_{false};
    std::thread::id readerThread_;
};

// Notes the open's busy dialog when it is shown, and then calls onShown.
class OpenDialogWatch final : public QObject {
public:
    explicit OpenDialogWatch(std::function<void()> onShown) : onShown_(std::move(onShown)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OpenDialogWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    int shows = 0;
    QString text;
    QString title;
    bool modal = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == OpenProgressName)
            if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
                ++shows;
                text = dialog->labelText();
                title = dialog->windowTitle();
                modal = dialog->windowModality() == Qt::ApplicationModal;
                QTimer::singleShot(0, this, [this] { onShown_(); });
            }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onShown_;
};

class OpenProgress : public MainWindow {
protected:
    QString writeBmp(const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(QColor(30, 90, 200));
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    int currentWidth() const { return form.CurrentDib.get().Info->bmiHeader.biWidth; }
    int currentHeight() const { return form.CurrentDib.get().Info->bmiHeader.biHeight; }

    QTemporaryDir folder;
};

TEST_F(OpenProgress, ASlowReadShowsTheBusyDialogAndTheImageArrives) {
    showForm();
    const QString path = writeBmp(QStringLiteral("gross.bmp"), QSize(40, 30));
    auto reader = std::make_shared<FakeSlowReader>();
    form.SetImageReader([reader](const char* name) { return (*reader)(name); });
    OpenDialogWatch watch([reader] { reader->release(); });
    const long live = LiveDibCount();

    EXPECT_TRUE(form.OpenImageFile(path));

    EXPECT_TRUE(reader->wasReleased()) << "the busy dialog never appeared";
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(watch.text, QStringLiteral("Das Bild wird geladen …"));
    EXPECT_EQ(watch.title, QStringLiteral("Pixamund"));
    EXPECT_TRUE(watch.modal);
    EXPECT_NE(reader->readerThread(), std::this_thread::get_id());
    EXPECT_EQ(currentWidth(), 40);
    EXPECT_EQ(currentHeight(), 30);
    EXPECT_EQ(LiveDibCount(), live + 1) << "the old image is kept for undo as the new one comes";
    EXPECT_EQ(form.findChild<QProgressDialog*>(OpenProgressName), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(OpenProgress, ASlowReadThatFailsEndsWithTheLoadErrorBox) {
    showForm();
    const QString path = QDir(folder.path()).filePath(QStringLiteral("fehlt.bmp"));
    auto reader = std::make_shared<FakeSlowReader>();
    form.SetImageReader([reader](const char* name) { return (*reader)(name); });
    OpenDialogWatch watch([reader] { reader->release(); });
    const int widthBefore = currentWidth();

    EXPECT_FALSE(form.OpenImageFile(path));

    EXPECT_EQ(watch.shows, 1);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Das Bild konnte nicht geladen werden!");
    EXPECT_EQ(form.findChild<QProgressDialog*>(OpenProgressName), nullptr);
    EXPECT_EQ(currentWidth(), widthBefore);
}

// The busy clock of the test's own: it moves only when the reader says, so a
// read "just under the delay" is one however long it really takes.
class SteppedBusyClock {
public:
    SteppedBusyClock() {
        SetBusyClockForTesting([this] {
            ++reads_;
            return std::chrono::milliseconds(now_.load());
        });
    }
    ~SteppedBusyClock() { SetBusyClockForTesting({}); }
    SteppedBusyClock(const SteppedBusyClock&) = delete;
    SteppedBusyClock& operator=(const SteppedBusyClock&) = delete;

    void advance(std::chrono::milliseconds by) { now_ += by.count(); }
    // Waits (up to 10 s) until the user-interface thread has read the clock
    // twice more: it has judged the time as it now stands, and waits again.
    bool judgedTwice() const {
        const int seen = reads_.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reads_.load() < seen + 2) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::atomic<std::int64_t> now_{0};
    std::atomic<int> reads_{0};
};

TEST_F(OpenProgress, AReadShorterThanTheDelayShowsNoDialog) {
    showForm();
    const QString path = writeBmp(QStringLiteral("klein.bmp"), QSize(12, 16));
    SteppedBusyClock clock;
    std::atomic<bool> judged{false};
    form.SetImageReader([&clock, &judged](const char* name) {
        clock.advance(std::chrono::milliseconds(499)); // the delay is 500 ms
        judged = clock.judgedTwice();
        return OpenDib(name, 0, nullptr);
    });
    OpenDialogWatch watch([] {});

    EXPECT_TRUE(form.OpenImageFile(path));

    EXPECT_TRUE(judged) << "the busy dialog's clock was not read while the image was read";
    EXPECT_EQ(watch.shows, 0);
    EXPECT_EQ(currentWidth(), 12);
    EXPECT_EQ(currentHeight(), 16);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace pix::test
