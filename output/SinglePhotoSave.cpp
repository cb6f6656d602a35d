/*
 * Fills a PhotoSaveFlow with callbacks for one photo and hands it to RunPhotoSave. The callbacks
 * read the picture from the main window when they are called, not when the command is made, so a
 * save works on the current photo. The flow is rebuilt on each run, whereas the online dialog is
 * kept between runs.
 */
#include "output/SinglePhotoSave.h"

#include "editor/MainUnit.h"
#include "editor/core/PassBit.h"
#include "output/DPIFUnit.h"
#include "output/OnlineFileDialog.h"
#include "output/PhotoSaveFlow.h"
#include "platform/rx/TRxSpinEdit.h"

#include <QPointer>
#include <algorithm>
#include <memory>

namespace pix {

std::optional<int> RunResolutionDialog(TDPIForm& form) {
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Enter accepts the text as typed, before the edit has applied its range.
    const TRxSpinEdit& edit = *form.DPIED;
    return std::clamp(edit.asInteger(), int(edit.minValue()), int(edit.maxValue()));
}

SaveCommand MakeSinglePhotoSaveCommand(TDPIForm& dpiForm) {
    // Made at its first use, owned by the main window; its values last for the run.
    auto onlineDialog = std::make_shared<QPointer<OnlineFileDialog>>();
    // The shared pointer is captured by value, so copies of the command still share one online
    // dialog.
    return [&dpiForm, onlineDialog](TMainForm& form) {
        PhotoSaveFlow flow;
        flow.SaveDialog = &form.SaveDialog1;
        flow.Owner = &form;
        flow.MessageOwner = form.Handle();
        flow.ChooseResolution = [&dpiForm] {
            return RunResolutionDialog(dpiForm);
        };
        flow.Render = [&form](int dpi) {
            return GetPassDib(form.Picture(), dpi);
        };
        flow.SizeMm = [&form] {
            const EditorPicture photo = form.Picture();
            return PictureSizeMm{photo.PhotoWidthMm(), photo.PhotoHeightMm()};
        };
        flow.ChooseOnlineFile = [&form, onlineDialog] {
            // QPointer turns null when its dialog is destroyed, so a deleted dialog is replaced
            // here instead of being used through a dangling pointer.
            if (onlineDialog->isNull())
                *onlineDialog = new OnlineFileDialog(&form); // owned by its parent
            const EditorPicture photo = form.Picture();
            // Without a current document, country and document are passed as empty strings.
            const DocumentRule* chosen = form.Documents().Current();
            return RunOnlineFileDialog(**onlineDialog, photo.PhotoWidthMm(), photo.PhotoHeightMm(),
                                       chosen != nullptr ? chosen->Country : QString(),
                                       chosen != nullptr ? chosen->Document : QString());
        };
        flow.RenderOfSize = [&form](int width, int height) {
            return GetPassDibOfSize(form.Picture(), width, height);
        };
        return RunPhotoSave(flow);
    };
}

} // namespace pix
