#include "editor/core/FaceMeasurements.h"

#include "editor/core/FaceAlignment.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/TemplateGeometry.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace pix {

namespace {

QString Number(double value, int decimals) {
    static const QLocale german(QLocale::German, QLocale::Germany);
    return german.toString(value, 'f', decimals);
}

QString Mm(double value) {
    return Number(value, 1) + QStringLiteral(" mm");
}

MeasurementLine Line(const char* name, QString value, bool pass, const char* passReason,
                     const QString& warnReason) {
    return {QString::fromUtf8(name), std::move(value), pass ? Verdict::Pass : Verdict::Warn,
            pass ? QString::fromUtf8(passReason) : warnReason};
}

} // namespace

FaceNumbers MeasureFraming(const FramingInputs& in) {
    FaceNumbers numbers;
    if (in.ImageWidthPx <= 0 || in.BreitEd <= 0)
        return numbers;
    const FaceGeometry geometry =
        in.Landmarks ? FaceGeometryOf(*in.Landmarks) : FaceGeometryOf(in.Face);
    std::optional<PointPx> leftEye = in.Face.LeftEye, rightEye = in.Face.RightEye;
    if (in.Landmarks) {
        leftEye = in.Landmarks->LeftEye;
        rightEye = in.Landmarks->RightEye;
    }
    const double mmPerPixel = in.State.ImageWidthMm / in.ImageWidthPx;
    numbers.FaceHeightMm = geometry.Height() * mmPerPixel;
    const double eyeY = leftEye && rightEye
                            ? (leftEye->Y + rightEye->Y) / 2.0
                            : in.Face.Box.Top + 0.4 * in.Face.Box.Height; // eyes not found
    numbers.EyeLineMm = in.State.ImageOffsetY + eyeY * mmPerPixel;
    numbers.CentreOffsetMm =
        in.State.ImageOffsetX + geometry.CentreX * mmPerPixel - in.BreitEd / 2.0;
    if (leftEye && rightEye)
        numbers.TiltDegrees = std::atan2(rightEye->Y - leftEye->Y, rightEye->X - leftEye->X) *
                              180.0 / std::numbers::pi;
    numbers.SourcePpi = mmPerPixel > 0.0 ? double(MmPerInch) / mmPerPixel : 0.0;
    numbers.Enlargement = numbers.SourcePpi > 0.0 ? in.Dpi / numbers.SourcePpi : 0.0;
    return numbers;
}

FramingReport ReportFraming(const FramingInputs& in) {
    using namespace TemplateMmLines;
    const FaceNumbers n = MeasureFraming(in);
    const FaceTarget target = TemplateFaceTarget(in.BreitEd);
    FramingReport report;
    auto& lines = report.Lines;

    const bool heightOk =
        n.FaceHeightMm >= target.MinFaceHeightMm && n.FaceHeightMm <= target.MaxFaceHeightMm;
    lines.push_back(
        Line("Gesichtshöhe", Mm(n.FaceHeightMm), heightOk, "im optimalen Bereich",
             n.FaceHeightMm < target.MinFaceHeightMm
                 ? QStringLiteral("zu klein (mindestens %1)").arg(Mm(target.MinFaceHeightMm))
                 : QStringLiteral("zu groß (höchstens %1)").arg(Mm(target.MaxFaceHeightMm))));

    const bool eyesOk = n.EyeLineMm >= EyeZoneTop && n.EyeLineMm <= EyeZoneBottom;
    lines.push_back(Line("Augenlinie", Mm(n.EyeLineMm) + QStringLiteral(" v. oben"), eyesOk,
                         "im Augenbereich",
                         n.EyeLineMm < EyeZoneTop ? QStringLiteral("über dem Augenbereich")
                                                  : QStringLiteral("unter dem Augenbereich")));

    const double allowed = std::max(0.5, in.BreitEd / 2.0 - NoseColumnInset);
    const bool centreOk = std::abs(n.CentreOffsetMm) <= allowed;
    lines.push_back(Line("Mitte", Mm(n.CentreOffsetMm), centreOk, "auf der Nasenspalte",
                         n.CentreOffsetMm > 0 ? QStringLiteral("Gesicht zu weit rechts")
                                              : QStringLiteral("Gesicht zu weit links")));

    if (n.TiltDegrees) {
        const bool tiltOk = std::abs(*n.TiltDegrees) <= MaxTiltDegrees;
        lines.push_back(
            Line("Neigung", Number(*n.TiltDegrees, 1) + QStringLiteral("°"), tiltOk, "Kopf gerade",
                 QStringLiteral("Kopf um mehr als %1° geneigt").arg(Number(MaxTiltDegrees, 0))));
    } else {
        lines.push_back(Line("Neigung", QStringLiteral("–"), false, "",
                             QStringLiteral("Augen nicht gefunden")));
    }

    const bool sharpEnoughSource = n.Enlargement <= MaxEnlargement;
    lines.push_back(Line(
        "Auflösung", Number(n.SourcePpi, 0) + QStringLiteral(" dpi"), sharpEnoughSource,
        "genug Bildpunkte",
        QStringLiteral("bei %1 dpi %2-fach vergrößert").arg(in.Dpi).arg(Number(n.Enlargement, 1))));

    const PictureStatistics& s = in.Statistics;
    if (s.HasBackground) {
        const bool light = s.BackgroundMean >= MinBackgroundMean;
        const bool even = s.BackgroundDeviation <= MaxBackgroundDeviation;
        lines.push_back(Line(
            "Hintergrund",
            Number(s.BackgroundMean, 0) + QStringLiteral(" ± ") + Number(s.BackgroundDeviation, 0),
            light && even, "hell und gleichmäßig",
            !light ? QStringLiteral("zu dunkel") : QStringLiteral("ungleichmäßig")));
    } else {
        lines.push_back(Line("Hintergrund", QStringLiteral("–"), false, "",
                             QStringLiteral("kein Rand neben dem Gesicht")));
    }

    const bool sharp = s.FaceSharpness >= MinFaceSharpness;
    lines.push_back(
        Line("Schärfe", Number(s.FaceSharpness, 0), sharp, "Gesicht scharf",
             QStringLiteral("Gesicht unscharf (unter %1)").arg(Number(MinFaceSharpness, 0))));

    const auto warnings = std::count_if(lines.begin(), lines.end(), [](const MeasurementLine& l) {
        return l.Mark == Verdict::Warn;
    });
    if (warnings == 0) {
        report.Summary = QStringLiteral("Gesicht gefunden: alle Prüfungen bestanden");
    } else {
        QStringList names;
        for (const MeasurementLine& l : lines)
            if (l.Mark == Verdict::Warn)
                names << l.Name;
        report.Summary = QStringLiteral("Gesicht gefunden: %1 Hinweis(e): %2")
                             .arg(warnings)
                             .arg(names.join(QStringLiteral(", ")));
    }
    return report;
}

} // namespace pix
