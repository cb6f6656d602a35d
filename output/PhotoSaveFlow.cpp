#include "output/PhotoSaveFlow.h"

#include "output/SaveProgress.h"
#include "output/core/PhotoFileName.h"
#include "output/core/PhotoWriter.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/vcl/FileDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace pix {

namespace {

constexpr UINT MB_YESNO = 0x0004; // the device layer names only the sets it uses itself
constexpr const char* Title = "Pixamund";

void ShowError(HWND owner, const std::string& text) {
    MessageBox(owner, text.c_str(), Title, MB_OK | MB_ICONERROR);
}

bool IsOnlineEntry(const PhotoSaveFlow& flow) {
    return flow.ChooseOnlineFile && flow.SaveDialog->FilterIndex == OnlineJpegFilterIndex;
}

// The file the chosen name and entry write (the online file is a .jpg).
std::string TargetFileName(const PhotoSaveFlow& flow) {
    const FileDialog& dialog = *flow.SaveDialog;
    return FileNameForSave(dialog.FileName.toStdString(),
                           IsOnlineEntry(flow) ? OnlineJpegExtensionEntry : dialog.FilterIndex);
}

// Renders and writes the online file, or says why not.
PhotoWriteResult WriteOnlineFile(const PhotoSaveFlow& flow, const OnlineJpegRequest& request) {
    PhotoWriteResult result;
    result.FileName = TargetFileName(flow);
    const PictureSizeMm size = flow.SizeMm ? flow.SizeMm() : PictureSizeMm{};
    if (!HasPhotoProportions(request.Width, request.Height, size.Width, size.Height)) {
        result.Message =
            QCoreApplication::translate("PhotoSaveFlow",
                                        "Die Datei „%1“ wurde nicht gespeichert: %2 × %3 Pixel "
                                        "passen nicht zum Seitenverhältnis des Passbilds "
                                        "(%4 × %5 mm). Bitte die Größe des Passbilds oder die "
                                        "Pixelzahl anpassen.")
                .arg(QString::fromStdString(result.FileName))
                .arg(request.Width)
                .arg(request.Height)
                .arg(size.Width)
                .arg(size.Height)
                .toStdString();
        return result;
    }
    SaveProgress progress(flow.Owner, flow.ProgressDelay);
    const DibOwner dib = flow.RenderOfSize(request.Width, request.Height);
    progress.Poll();
    if (!dib) {
        result.Message = QCoreApplication::translate("PhotoSaveFlow",
                                                     "Es ist kein Bild zum Speichern vorhanden.")
                             .toStdString();
        return result;
    }
    const int dpi = OnlineJpegDpi(request.Width, size.Width);
    progress.RunInBackground(
        [&] { result = WriteOnlineJpeg(result.FileName, request, JpegEncoderOf(dib.get(), dpi)); });
    return result;
}

// What write leaves in its result, with a lack of memory or any other
// exception on the way taken as a failure with its German reason.
template <typename Write> PhotoWriteResult Guarded(Write&& write) {
    PhotoWriteResult result;
    try {
        write(result);
    } catch (const std::bad_alloc&) {
        result.Saved = false;
        result.Message = QCoreApplication::translate(
                             "PhotoSaveFlow", "Zum Speichern ist nicht genug Arbeitsspeicher frei.")
                             .toStdString();
    } catch (const std::exception& error) {
        result.Saved = false;
        result.Message = error.what();
    }
    return result;
}

// The save's outcome; a failure is shown first.
SaveResult Reported(const PhotoSaveFlow& flow, const PhotoWriteResult& result) {
    if (result.Saved)
        return SaveResult::Saved;
    ShowError(flow.MessageOwner, result.Message);
    return SaveResult::Failed;
}

// The save dialog until the user has chosen a file that may be written:
// a name the dialog did not check for overwriting (its extension was added
// after it) is confirmed here. False when the user cancels.
bool ChooseFile(const PhotoSaveFlow& flow) {
    FileDialog& dialog = *flow.SaveDialog;
    while (true) {
        dialog.Filter = QString::fromStdString(flow.ChooseOnlineFile ? SinglePhotoSaveFilter()
                                                                     : GetDIBSaveFilter());
        if (!dialog.Execute(flow.Owner))
            return false;
        const std::string typed = dialog.FileName.toStdString();
        const std::string target = TargetFileName(flow);
        if (target == typed || !QFileInfo::exists(QString::fromStdString(target)))
            return true;
        const std::string question =
            QCoreApplication::translate(
                "PhotoSaveFlow", "Die Datei „%1“ ist bereits vorhanden.\nMöchten Sie sie ersetzen?")
                .arg(QString::fromStdString(target))
                .toStdString();
        if (MessageBox(flow.MessageOwner, question.c_str(), Title, MB_YESNO | MB_ICONWARNING) ==
            IDYES)
            return true;
    }
}

} // namespace

SaveResult RunPhotoSave(const PhotoSaveFlow& flow) {
    if (!ChooseFile(flow))
        return SaveResult::Cancelled;
    if (IsOnlineEntry(flow)) {
        const std::optional<OnlineJpegRequest> online = flow.ChooseOnlineFile();
        if (!online)
            return SaveResult::Cancelled;
        return Reported(flow, Guarded([&](PhotoWriteResult& result) {
                            result = WriteOnlineFile(flow, *online);
                        }));
    }
    const std::optional<int> dpi = flow.ChooseResolution();
    if (!dpi)
        return SaveResult::Cancelled;

    PhotoWriteRequest request{flow.SaveDialog->FileName.toStdString(), flow.SaveDialog->FilterIndex,
                              *dpi};
    if (flow.SizeMm) {
        const PictureSizeMm size = flow.SizeMm();
        request.WidthMm = size.Width;
        request.HeightMm = size.Height;
    }
    return Reported(
        flow, Guarded([&](PhotoWriteResult& result) {
            // The busy dialog and wait cursor end before any message box shows.
            SaveProgress progress(flow.Owner, flow.ProgressDelay);
            const DibOwner dib = flow.Render(*dpi);
            progress.Poll();
            if (dib)
                progress.RunInBackground([&] { result = WritePhotoDib(dib.get(), request); });
            else
                result.Message = QCoreApplication::translate(
                                     "PhotoSaveFlow", "Es ist kein Bild zum Speichern vorhanden.")
                                     .toStdString();
        }));
}

std::function<DibOwner(int dpi)> RecordOfBitmap(std::function<UniqueBitmap(int dpi)> render) {
    return [render = std::move(render)](int dpi) {
        std::string message;
        DibOwner dib;
        {
            const UniqueBitmap picture = render(dpi);
            dib = DibFromBitmap(picture.get(), &message);
        } // the bitmap is freed here, before the encoder needs its memory
        if (!dib)
            throw std::runtime_error(message);
        return dib;
    };
}

} // namespace pix
