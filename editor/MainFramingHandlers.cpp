// The main window's framing assistant: "Gesicht ausrichten" (levelling the
// eyes, then framing the face by the template or the chosen document), the
// measurement panel and the hair-top mark in the view.
#include "editor/FaceAssistant.h"
#include "editor/FramingPanel.h"
#include "editor/MainUnit.h"
#include "editor/PaintBoxWidget.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FrameFit.h"
#include "editor/core/ImageRotation.h"
#include "imaging/Pelmora.h"
#include "platform/gdi/Gdi.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/rx/TRxSpinEdit.h"
#include "platform/vcl/BusyProgress.h"
#include "platform/vcl/QtMessageBox.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

namespace pix {

void TMainForm::Gesichtausrichten1Click() {
    if (faces_->Running()) {
        // Usually done by now; otherwise wait behind the busy dialog.
        BusyProgress busy(this, QStringLiteral("FaceProgress"), tr("Das Gesicht wird gesucht …"));
        QEventLoop loop;
        connect(faces_, &FaceAssistant::Finished, &loop, &QEventLoop::quit);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            busy.Poll();
            if (!faces_->Running())
                loop.quit();
        });
        poll.start(50);
        loop.exec();
    }
    const std::optional<FaceDetection>& detection = faces_->Result();
    if (detection && !detection->Error.isEmpty()) {
        MessageBox(Handle(), detection->Error, tr("Gesicht ausrichten"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!detection || !detection->Face) {
        MessageBox(Handle(),
                   tr("Im Bild wurde kein Gesicht gefunden. Das Foto bleibt unverändert."),
                   tr("Gesicht ausrichten"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!faces_->LandmarkError().isEmpty()) {
        // Without the landmarks the face is still framed, by the cascade's box
        // and eyes; the message says which package brings them back.
        const QString text =
            faces_->LandmarkError() + QStringLiteral("\n\n") +
            tr("Das Gesicht wird ohne sie nach der Gesichtserkennung ausgerichtet.");
        MessageBox(Handle(), text, tr("Gesicht ausrichten"), MB_OK | MB_ICONWARNING);
    }
    // The eyes levelled first (by the landmarks' pupils where found, else the
    // eye cascade's eye centres; without eyes the turn stays), then the face scaled
    // and placed as it lies in the turned image.
    const int imageWidth = DibWidth(CurrentDib.get()), imageHeight = DibHeight(CurrentDib.get());
    const std::optional<LevelledFraming> levelled =
        LevelAndAlignFace(*detection->Face, faces_->Landmarks(), State.RotationDegrees, imageWidth,
                          imageHeight, documents_.AlignmentTarget(PhotoWidthMm()));
    if (!levelled) {
        MessageBox(Handle(), tr("Das gefundene Gesicht ist zu klein zum Ausrichten."),
                   tr("Gesicht ausrichten"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    ChangeFraming(QStringLiteral("Gesicht ausrichten"),
                  [this, degrees = levelled->RotationDegrees, framing = levelled->Framing] {
                      State.RotationDegrees = degrees;
                      {
                          const QSignalBlocker quiet(DrehungEd);
                          DrehungEd->setValue(degrees);
                      }
                      State.ImageOffsetX = framing.ImageOffsetX;
                      State.ImageOffsetY = framing.ImageOffsetY;
                      State.ImageWidthMm = framing.ImageWidthMm;
                      // The edit shows the zoom that results; its change handler would
                      // rescale the width just set.
                      const QSignalBlocker quiet(ZoomEd);
                      ZoomEd->setValue(ZoomForWidth(framing.ImageWidthMm, PhotoWidthMm()));
                  });
}

void TMainForm::UpdateFramingPanel() {
    if (Messung[0] == nullptr)
        return; // the design is not made yet
    const std::optional<FaceDetection>& detection = faces_->Result();
    if (!detection || !detection->Face) {
        ShowFaceSearchState(Messung, *StatusBar1, faces_->Running(),
                            detection && !detection->Error.isEmpty(), detection.has_value());
        return;
    }
    const FramingInputs in = FramingInputsFor(
        *detection->Face, faces_->Landmarks(), detection->Statistics, DibWidth(CurrentDib.get()),
        DibHeight(CurrentDib.get()), State, PhotoWidthMm(), resolution_ ? resolution_() : 600,
        documents_.Template(), documents_.Current());
    ShowFramingReport(Messung, MessungWithReasonRow, *StatusBar1, ReportFraming(in));
}

std::optional<QPoint> TMainForm::HairTopInView() const {
    const std::optional<FaceLandmarks>& landmarks = faces_->Landmarks();
    const int imageWidth = DibWidth(CurrentDib.get());
    if (!landmarks || !landmarks->HairTop || !SchabloneCheck->isChecked() || imageWidth <= 0)
        return std::nullopt;
    const double breitEd = PhotoWidthMm();
    const FrameRect frame =
        FitFrame(PaintBox1->width(), PaintBox1->height(), breitEd, PhotoHeightMm());
    if (frame.empty() || !(breitEd > 0.0))
        return std::nullopt;
    // Source pixels (turned with the picture) to photo millimetres to view
    // pixels, as the view places the image.
    const PlanePoint hair =
        TurnedAboutCentre({landmarks->HairTop->X, landmarks->HairTop->Y}, imageWidth,
                          DibHeight(CurrentDib.get()), State.RotationDegrees);
    const double mmPerPixel = State.ImageWidthMm / imageWidth;
    const double pixelsPerMm = double(frame.FW) / breitEd;
    const QPoint point(
        frame.Left + int(std::floor((State.ImageOffsetX + hair.X * mmPerPixel) * pixelsPerMm)),
        frame.Top + int(std::floor((State.ImageOffsetY + hair.Y * mmPerPixel) * pixelsPerMm)));
    if (point.x() < frame.Left || point.x() >= frame.Right || point.y() < frame.Top ||
        point.y() >= frame.Bottom)
        return std::nullopt;
    return point;
}

} // namespace pix
