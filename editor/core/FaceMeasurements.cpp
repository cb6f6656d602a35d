/*
 * Turns a detected face, its landmarks and the picture statistics into the measured values and
 * verdicts shown for the current framing. FramingInputsFor gathers everything, with the face
 * points turned to match the image; MeasureFraming converts them to millimetres on the photo and
 * leaves unset what could not be measured. ReportFraming then compares these values with the
 * document's limits, or general ones without a document, and adds one line per check. The summary
 * comes last because it is built from the marks of the finished lines. Nothing is kept between
 * calls.
 */
#include "editor/core/FaceMeasurements.h"

#include "editor/core/DocumentChecks.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceExpression.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/TemplateGeometry.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace pix {

namespace {

QString Number(double value, int decimals) {
    return MeasurementNumber(value, decimals);
}

QString Mm(double value) {
    return Number(value, 1) + QStringLiteral(" mm");
}

// The marked name and reasons in the program's language.
QString Translated(const char* text) {
    // The text reaches this call as a variable, which Qt's extraction tool cannot read, so callers
    // mark their literals with QT_TRANSLATE_NOOP in this same context. An unmarked literal would
    // not be collected for translation.
    return QCoreApplication::translate("FaceMeasurements", text);
}

// The reason shown is translated only for the verdict reached: the panel is
// made anew on every repaint.
MeasurementLine Line(const char* name, QString value, bool pass, const char* passReason,
                     const char* warnReason) {
    return {Translated(name), std::move(value), pass ? Verdict::Pass : Verdict::Warn,
            Translated(pass ? passReason : warnReason)};
}

// The same with a warning whose numbers are filled in (warnReason() gives
// it), worked out only when the line warns.
template <class WarnReason>
MeasurementLine LineWith(const char* name, QString value, bool pass, const char* passReason,
                         const WarnReason& warnReason) {
    // Unlike passReason, the result of warnReason() is used as it comes, so the callable must
    // translate its text itself.
    return {Translated(name), std::move(value), pass ? Verdict::Pass : Verdict::Warn,
            pass ? Translated(passReason) : warnReason()};
}

MeasurementLine Missing(const char* name, const char* reason) {
    // A value that could not be measured counts as a warning, so it also appears in the summary
    // and prevents the all-passed message.
    return {Translated(name), QStringLiteral("–"), Verdict::Warn, Translated(reason)};
}

// Eyes open, mouth closed, head turned, light on the face: short enough for
// one row of the panel.
void AddExpressionLines(const FaceNumbers& n, std::vector<MeasurementLine>& lines) {
    if (n.EyeOpening)
        lines.push_back(Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Augen"),
                             Number(*n.EyeOpening, 2), *n.EyeOpening >= MinEyeOpening,
                             QT_TRANSLATE_NOOP("FaceMeasurements", "geöffnet"),
                             QT_TRANSLATE_NOOP("FaceMeasurements", "fast geschlossen")));
    else
        lines.push_back(Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Augen"),
                                QT_TRANSLATE_NOOP("FaceMeasurements", "Lider nicht gefunden")));

    // The gap is shown in millimetres but judged as a share of the face height, so scaling the
    // image on the photo does not change the verdict. The ratio is also unset when the face height
    // is not positive, and the line then reads as missing.
    if (n.MouthGapMm && n.MouthGapRatio)
        lines.push_back(Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Mund"), Mm(*n.MouthGapMm),
                             *n.MouthGapRatio <= MaxMouthGap,
                             QT_TRANSLATE_NOOP("FaceMeasurements", "geschlossen"),
                             QT_TRANSLATE_NOOP("FaceMeasurements", "geöffnet")));
    else
        lines.push_back(Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Mund"),
                                QT_TRANSLATE_NOOP("FaceMeasurements", "Lippen nicht gefunden")));

    if (n.YawAsymmetry) {
        const double yaw = *n.YawAsymmetry;
        // The percentage drops the sign and the reason carries the direction: -0.12 shows 12 %
        // and, if that is over the limit, a head turned to the left.
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Kopf"),
                 Number(std::abs(yaw) * 100.0, 0) + QStringLiteral(" %"),
                 std::abs(yaw) <= MaxYawAsymmetry, QT_TRANSLATE_NOOP("FaceMeasurements", "frontal"),
                 yaw > 0 ? QT_TRANSLATE_NOOP("FaceMeasurements", "nach rechts gedreht")
                         : QT_TRANSLATE_NOOP("FaceMeasurements", "nach links gedreht")));
    } else {
        lines.push_back(Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Kopf"),
                                QT_TRANSLATE_NOOP("FaceMeasurements", "Umriss nicht gefunden")));
    }

    if (n.Cheeks) {
        // The darker cheek in percent of the brighter.
        const double left = n.Cheeks->Left, right = n.Cheeks->Right;
        const double brighter = std::max(left, right);
        // Cheeks of 120 and 150 give 0.8, shown as 80 %. Two black cheeks count as equal, which
        // also avoids dividing by zero.
        const double ratio = brighter > 0.0 ? std::min(left, right) / brighter : 1.0;
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Licht"),
                 Number(ratio * 100.0, 0) + QStringLiteral(" %"), ratio >= 1.0 - MaxCheekDifference,
                 QT_TRANSLATE_NOOP("FaceMeasurements", "gleichmäßig"),
                 left < right ? QT_TRANSLATE_NOOP("FaceMeasurements", "links dunkler")
                              : QT_TRANSLATE_NOOP("FaceMeasurements", "rechts dunkler")));
    } else {
        lines.push_back(Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Licht"),
                                QT_TRANSLATE_NOOP("FaceMeasurements", "Wangen nicht gefunden")));
    }
}

} // namespace

// Collects one consistent set of inputs for MeasureFraming and ReportFraming. The rule is kept as
// a pointer, so it must outlive the returned inputs; null means that no document rule applies.
FramingInputs FramingInputsFor(const DetectedFace& face,
                               const std::optional<FaceLandmarks>& landmarks,
                               const PictureStatistics& statistics, int imageWidth, int imageHeight,
                               const EditorState& state, double photoWidthMm, int dpi,
                               std::optional<DocumentTemplateMm> document,
                               const DocumentRule* rule) {
    FramingInputs in;
    // Measured where the face lies in the image as it is turned now.
    in.Face = TurnedFace(face, state.RotationDegrees, imageWidth, imageHeight);
    // Without landmarks the field stays empty, and MeasureFraming falls back to the detector's
    // eyes for the eye line and the tilt.
    if (landmarks)
        in.Landmarks = TurnedLandmarks(*landmarks, state.RotationDegrees, imageWidth, imageHeight);
    in.Statistics = statistics;
    in.ImageWidthPx = imageWidth;
    in.State = state;
    in.BreitEd = photoWidthMm;
    in.Dpi = dpi;
    in.Document = std::move(document);
    in.Rule = rule;
    return in;
}

FaceNumbers MeasureFraming(const FramingInputs& in) {
    FaceNumbers numbers;
    // A width of zero would divide by zero in the scale. The negated comparison also turns away a
    // NaN photo width, which a plain <= 0 would let through.
    if (in.ImageWidthPx <= 0 || !(in.BreitEd > 0.0))
        return numbers;
    // Millimetres on the photo per image pixel: an image 1400 pixels wide laid out at 70 mm gives
    // 0.05. Every length below is converted with it.
    const double mmPerPixel = in.State.ImageWidthMm / in.ImageWidthPx;
    // The eye line from the eye centres, the tilt from the pupils (both the
    // contour means when the pupils were not found).
    std::optional<PointPx> leftEye = in.Face.LeftEye, rightEye = in.Face.RightEye;
    // Starting the pupils as copies of the eyes means they are set whenever the eyes are, which
    // the dereference for the tilt relies on.
    std::optional<PointPx> leftPupil = leftEye, rightPupil = rightEye;
    if (in.Landmarks) {
        const FaceLandmarks& face = *in.Landmarks;
        leftEye = face.LeftEye;
        rightEye = face.RightEye;
        leftPupil = face.LeftPupil;
        rightPupil = face.RightPupil;
        // Taken straight down the picture, not along the face's axis; y runs down, so chin minus
        // crown is positive. A chin at 900 and a crown at 300 give 600 pixels, or 30 mm at 0.05.
        const double heightPx = face.Chin.Y - face.Crown.Y;
        numbers.FaceHeightMm = heightPx * mmPerPixel;
        numbers.FaceHeightUncertaintyMm = face.CrownUncertainty * mmPerPixel;
        const double centreX = (face.NoseTip.X + face.EyeMidpoint.X) / 2.0;
        // The image's offset plus the face centre gives the place on the photo, from which the
        // photo's middle is taken off. With an offset of -10 mm, a centre at pixel 550 and a 35 mm
        // photo: -10 + 27.5 - 17.5 = 0. Positive means too far right.
        numbers.CentreOffsetMm = in.State.ImageOffsetX + centreX * mmPerPixel - in.BreitEd / 2.0;
        numbers.EyeOpening = EyeOpening(face);
        const double gap = InnerLipGap(face);
        numbers.MouthGapMm = gap * mmPerPixel;
        // A crown at or below the chin gives no usable height, so the ratio stays unset.
        if (heightPx > 0.0)
            numbers.MouthGapRatio = gap / heightPx;
        numbers.YawAsymmetry = YawAsymmetry(face);
        numbers.Cheeks = face.Cheeks;
    }
    if (leftEye && rightEye) {
        // Measured from the photo's top edge: eyes at 398 and 402 with an offset of -5 mm lie at
        // -5 + 400 * 0.05 = 15 mm.
        numbers.EyeLineMm = in.State.ImageOffsetY + (leftEye->Y + rightEye->Y) / 2.0 * mmPerPixel;
        numbers.TiltDegrees = LevellingDegrees(*leftPupil, *rightPupil);
    }
    // Needs no face. At 0.05 mm per pixel the source has 508 pixels per inch, so printing at 600
    // dpi enlarges it about 1.18 times. A scale of zero gives 0 in both values instead of a
    // division by zero.
    numbers.SourcePpi = mmPerPixel > 0.0 ? double(MmPerInch) / mmPerPixel : 0.0;
    numbers.Enlargement = numbers.SourcePpi > 0.0 ? in.Dpi / numbers.SourcePpi : 0.0;
    return numbers;
}

// Builds the lines in the order they are listed; each check adds exactly one, whether its value
// was measured or not.
FramingReport ReportFraming(const FramingInputs& in) {
    using namespace TemplateMmLines;
    const FaceNumbers n = MeasureFraming(in);
    const FaceTarget target = FaceTargetFor(in.Document, in.BreitEd);
    const double eyeZoneTop = in.Document ? in.Document->EyeZoneTop : double(EyeZoneTop);
    const double eyeZoneBottom = in.Document ? in.Document->EyeZoneBottom : double(EyeZoneBottom);
    FramingReport report;
    auto& lines = report.Lines;

    // Tested before the measured height, so that a document without a crown zone is not judged by
    // the limits in target.
    if (in.Document && !in.Document->HasCrownZone) {
        // The row gives no face height: measured, shown, not judged.
        lines.push_back(NotPrescribedLine("Gesichtshöhe", n.FaceHeightMm ? Mm(*n.FaceHeightMm)
                                                                         : QStringLiteral("–")));
    } else if (n.FaceHeightMm) {
        const double height = *n.FaceHeightMm, spread = n.FaceHeightUncertaintyMm;
        const bool inside = height >= target.MinFaceHeightMm && height <= target.MaxFaceHeightMm;
        // The whole range of uncertainty must fit between the limits. With limits of 32 and 36, 34
        // ± 1.5 passes, while 33 ± 2 reaches down to 31 and warns as too close to the limit. A
        // spread of more than half the distance between the limits can therefore never pass.
        const bool sure =
            height - spread >= target.MinFaceHeightMm && height + spread <= target.MaxFaceHeightMm;
        QString reason;
        if (!inside)
            reason =
                height < target.MinFaceHeightMm
                    ? QCoreApplication::translate("FaceMeasurements", "zu klein (mindestens %1)")
                          .arg(Mm(target.MinFaceHeightMm))
                    : QCoreApplication::translate("FaceMeasurements", "zu groß (höchstens %1)")
                          .arg(Mm(target.MaxFaceHeightMm));
        else if (!sure)
            reason =
                QCoreApplication::translate("FaceMeasurements", "unsicher: knapp an der Grenze");
        // The reason is empty only when the line passes, and then the lambda is not called.
        // Capturing by reference is enough because LineWith calls it before returning.
        lines.push_back(LineWith(
            QT_TRANSLATE_NOOP("FaceMeasurements", "Gesichtshöhe"),
            Number(height, 1) + QStringLiteral(" ± ") + Mm(spread), inside && sure,
            QT_TRANSLATE_NOOP("FaceMeasurements", "im optimalen Bereich"), [&] { return reason; }));
    } else {
        lines.push_back(
            Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Gesichtshöhe"),
                    QT_TRANSLATE_NOOP("FaceMeasurements", "Kinn und Scheitel nicht gefunden")));
    }

    if (n.EyeLineMm) {
        // Both ends of the zone belong to it. Distances grow downwards from the top edge, so a
        // value below eyeZoneTop means the eyes sit above the zone.
        const bool eyesOk = *n.EyeLineMm >= eyeZoneTop && *n.EyeLineMm <= eyeZoneBottom;
        lines.push_back(
            Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Augenlinie"),
                 Mm(*n.EyeLineMm) + QCoreApplication::translate("FaceMeasurements", " v. oben"),
                 eyesOk, QT_TRANSLATE_NOOP("FaceMeasurements", "im Augenbereich"),
                 *n.EyeLineMm < eyeZoneTop
                     ? QT_TRANSLATE_NOOP("FaceMeasurements", "über dem Augenbereich")
                     : QT_TRANSLATE_NOOP("FaceMeasurements", "unter dem Augenbereich")));
    } else {
        lines.push_back(Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Augenlinie"),
                                QT_TRANSLATE_NOOP("FaceMeasurements", "Augen nicht gefunden")));
    }

    if (n.CentreOffsetMm) {
        // The tolerance to either side is half the photo's width less the inset; a 35 mm photo
        // with an inset of 15 would allow 2.5 mm. The floor of 0.5 mm keeps a narrow photo from
        // getting a zero or negative tolerance, which could not be met.
        const double allowed = std::max(0.5, in.BreitEd / 2.0 - NoseColumnInset);
        const bool centreOk = std::abs(*n.CentreOffsetMm) <= allowed;
        lines.push_back(Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Mitte"), Mm(*n.CentreOffsetMm),
                             centreOk, QT_TRANSLATE_NOOP("FaceMeasurements", "auf der Nasenspalte"),
                             *n.CentreOffsetMm > 0
                                 ? QT_TRANSLATE_NOOP("FaceMeasurements", "Gesicht zu weit rechts")
                                 : QT_TRANSLATE_NOOP("FaceMeasurements", "Gesicht zu weit links")));
    } else {
        lines.push_back(
            Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Mitte"),
                    QT_TRANSLATE_NOOP("FaceMeasurements", "Nase und Augen nicht gefunden")));
    }

    if (n.TiltDegrees) {
        // The limit holds for both directions, while the value shown keeps its sign.
        const bool tiltOk = std::abs(*n.TiltDegrees) <= MaxTiltDegrees;
        lines.push_back(LineWith(QT_TRANSLATE_NOOP("FaceMeasurements", "Neigung"),
                                 Number(*n.TiltDegrees, 1) + QStringLiteral("°"), tiltOk,
                                 QT_TRANSLATE_NOOP("FaceMeasurements", "Kopf gerade"), [] {
                                     return QCoreApplication::translate(
                                                "FaceMeasurements", "Kopf um mehr als %1° geneigt")
                                         .arg(Number(MaxTiltDegrees, 0));
                                 }));
    } else {
        lines.push_back(Missing(QT_TRANSLATE_NOOP("FaceMeasurements", "Neigung"),
                                QT_TRANSLATE_NOOP("FaceMeasurements", "Augen nicht gefunden")));
    }

    const bool sharpEnoughSource = n.Enlargement <= MaxEnlargement;
    // A minimum resolution in the document's rule replaces the general enlargement check, so only
    // one of the two lines appears. The null test must come first.
    if (in.Rule != nullptr && in.Rule->MinDpi)
        lines.push_back(DocumentResolutionLine(n.SourcePpi, in.Dpi, *in.Rule->MinDpi));
    else
        lines.push_back(LineWith(QT_TRANSLATE_NOOP("FaceMeasurements", "Auflösung"),
                                 Number(n.SourcePpi, 0) + QStringLiteral(" dpi"), sharpEnoughSource,
                                 QT_TRANSLATE_NOOP("FaceMeasurements", "genug Bildpunkte"), [&] {
                                     // For a source of 250 dpi printed at 600 dpi the warning
                                     // names 600 dpi and a 2.4-fold enlargement.
                                     return QCoreApplication::translate(
                                                "FaceMeasurements", "bei %1 dpi %2-fach vergrößert")
                                         .arg(in.Dpi)
                                         .arg(Number(n.Enlargement, 1));
                                 }));

    const PictureStatistics& s = in.Statistics;
    // Stays empty without a rule or a measured background, and also when DocumentBackgroundLine
    // gives no line for this rule; the general brightness and evenness check below then takes over
    // where there is a background.
    const std::optional<MeasurementLine> documentBackground =
        in.Rule != nullptr && s.HasBackground
            ? DocumentBackgroundLine(in.Rule->Background, s.BackgroundMean, s.BackgroundDeviation)
            : std::nullopt;
    if (documentBackground) {
        lines.push_back(*documentBackground);
    } else if (s.HasBackground) {
        const bool light = s.BackgroundMean >= MinBackgroundMean;
        const bool even = s.BackgroundDeviation <= MaxBackgroundDeviation;
        lines.push_back(Line(
            QT_TRANSLATE_NOOP("FaceMeasurements", "Hintergrund"),
            Number(s.BackgroundMean, 0) + QStringLiteral(" ± ") + Number(s.BackgroundDeviation, 0),
            light && even, QT_TRANSLATE_NOOP("FaceMeasurements", "hell und gleichmäßig"),
            !light ? QT_TRANSLATE_NOOP("FaceMeasurements", "zu dunkel")
                   : QT_TRANSLATE_NOOP("FaceMeasurements", "ungleichmäßig")));
    } else {
        // The fixed false makes this a warning, so the empty pass text is never shown.
        lines.push_back(Line(QT_TRANSLATE_NOOP("FaceMeasurements", "Hintergrund"),
                             QStringLiteral("–"), false, "",
                             QT_TRANSLATE_NOOP("FaceMeasurements", "kein Rand neben dem Gesicht")));
    }

    // Comes from the picture statistics, so it is judged even when no landmarks were found.
    const bool sharp = s.FaceSharpness >= MinFaceSharpness;
    lines.push_back(LineWith(
        QT_TRANSLATE_NOOP("FaceMeasurements", "Schärfe"), Number(s.FaceSharpness, 0), sharp,
        QT_TRANSLATE_NOOP("FaceMeasurements", "Gesicht scharf"), [] {
            return QCoreApplication::translate("FaceMeasurements", "Gesicht unscharf (unter %1)")
                .arg(Number(MinFaceSharpness, 0));
        }));

    // Must run before the warnings are counted, or the expression checks would be left out of the
    // summary.
    AddExpressionLines(n, lines);

    const auto warnings = std::count_if(lines.begin(), lines.end(), [](const MeasurementLine& l) {
        return l.Mark == Verdict::Warn;
    });
    if (warnings == 0) {
        report.Summary = QCoreApplication::translate("FaceMeasurements",
                                                     "Gesicht gefunden: alle Prüfungen bestanden");
    } else {
        QStringList names;
        // The names were already translated when the lines were made, and they keep the order of
        // the lines.
        for (const MeasurementLine& l : lines)
            if (l.Mark == Verdict::Warn)
                names << l.Name;
        report.Summary =
            QCoreApplication::translate("FaceMeasurements", "Gesicht gefunden: %1 Hinweis(e): %2")
                .arg(warnings)
                .arg(names.join(QStringLiteral(", ")));
    }
    return report;
}

} // namespace pix
