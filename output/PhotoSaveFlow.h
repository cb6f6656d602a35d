// Saving a rendered photo to a file as the save commands do it: the save
// dialog (with the image library's save filter), the resolution dialog, the
// rendering at that resolution, the atomic write, and a German error box when
// the write fails.
#pragma once

#include "editor/SaveCommand.h"
#include "output/core/OnlineJpeg.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/pelmora/DibOwner.h"

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace pix {

class FileDialog;

struct PictureSizeMm {
    double Width = 0;
    double Height = 0;
};

// What the save commands share; each gives its own save dialog and picture
// (the single photo of GetPassBit, the sheet of GetPassBitBlatt).
struct PhotoSaveFlow {
    // The window's own save dialog: it keeps the file name and filter entry
    // last chosen and offers them next time. Not owned.
    FileDialog* SaveDialog = nullptr;
    QWidget* Owner = nullptr;    // owner of the dialogs
    HWND MessageOwner = nullptr; // owner of the message boxes
    // Shows the resolution dialog modally: its resolution on OK, nullopt otherwise.
    std::function<std::optional<int>()> ChooseResolution;
    // The picture at a resolution as a 24-bit record, which is encoded as it
    // stands (no further copy); the flow owns and frees it. May throw
    // (PassBitError) with a German text for the user.
    std::function<DibOwner(int dpi)> Render;
    // The picture's size in millimetres, read when it is rendered: the page
    // of a PDF. Empty: the page follows the pixels and the resolution.
    std::function<PictureSizeMm()> SizeMm;
    // Asks the online file's pixel size and file-size bounds: the request on
    // OK, nullopt otherwise. When set, the save dialog offers the online
    // entry after the library's; empty: the library's filter alone.
    std::function<std::optional<OnlineJpegRequest>()> ChooseOnlineFile;
    // The picture at exactly width x height pixels (for the online file).
    std::function<DibOwner(int width, int height)> RenderOfSize;
    // How long a save runs before the busy dialog appears.
    std::chrono::milliseconds ProgressDelay{500};
};

// Runs the four steps:
//   1. the save dialog's filter is set anew to GetDIBSaveFilter() (with the
//      online entry after it when ChooseOnlineFile is set);
//   2. the save dialog runs; cancel ends the command (Cancelled). A name typed
//      without an extension gets the chosen entry's; if that names an existing
//      file, the user is asked before it is replaced (No: back to the dialog);
//   3. the resolution dialog; anything but OK ends the command (Cancelled);
//   4. the picture is rendered and written in the chosen entry's format with
//      the resolution stored in the file (Saved). On any failure the user
//      sees an error box titled "Pixamund" with the German reason, naming the
//      file, and nothing on the disk has changed (Failed).
// For the online entry, step 3 is ChooseOnlineFile instead, and step 4
// renders the picture at the pixel size asked (refused with a message when
// it is off the picture's proportions) and writes WriteOnlineJpeg's file.
SaveResult RunPhotoSave(const PhotoSaveFlow& flow);

// A Render for a picture that is rendered as a bitmap (the sheet): the bitmap
// is read into a record and freed before the record is encoded. Throws a
// std::runtime_error with a German text when the pixels cannot be read.
std::function<DibOwner(int dpi)> RecordOfBitmap(std::function<UniqueBitmap(int dpi)> render);

} // namespace pix
