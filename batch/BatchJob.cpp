#include "batch/BatchJob.h"

#include "batch/ImageForFraming.h"
#include "editor/core/DocumentCatalogue.h"
#include "editor/core/DocumentPhotoSize.h"
#include "editor/core/DocumentTemplate.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceDetector.h"
#include "editor/core/FaceLandmarks.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PassBit.h"
#include "output/core/OnlineJpeg.h"
#include "output/core/OnlinePhotoRule.h"
#include "output/core/PhotoFileName.h"
#include "output/core/PhotoWriter.h"
#include "output/core/SheetRender.h"
#include "platform/pelmora/DibOwner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <chrono>
#include <cmath>
#include <exception>
#include <optional>

namespace pix {

namespace {

class Stopwatch {
public:
    double LapMs() {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The photo's size as the document choice sets it; "Freie Größe" 35 x 45.
DocumentPhotoSize PhotoSizeFor(const DocumentRule* rule) {
    return rule != nullptr ? PhotoSizeOf(*rule) : DocumentPhotoSize{};
}

std::optional<DocumentTemplateMm> DrawnTemplateOf(const DocumentRule* rule) {
    if (rule == nullptr || UsesStandardTemplate(*rule))
        return std::nullopt;
    return TemplateForDocument(rule);
}

QString Extension(int filterIndex) {
    const std::string_view ext = SaveExtensions[std::size_t(filterIndex - 1)];
    return QString::fromLatin1(ext.data(), qsizetype(ext.size()));
}

JobResult Failed(JobResult result, const QString& message) {
    result.Status = JobStatus::Error;
    result.Message = message;
    return result;
}

// The window's face search; Error: why the file cannot be judged.
struct Findings {
    FaceDetection Detection;
    std::optional<FaceLandmarks> Landmarks;
    QString Error;
};

Findings FindFace(const TDib& image) {
    FaceFindings found = FindFaceAndLandmarks(ReduceToGrey(image));
    const QString error =
        !found.Detection.Error.isEmpty() ? found.Detection.Error : found.LandmarkError;
    return {std::move(found.Detection), std::move(found.Landmarks), error};
}

} // namespace

std::vector<JobTarget> PlanTargets(const BatchOptions& options, const QString& currentDir) {
    std::vector<JobTarget> targets;
    QHash<QString, int> used;
    const QDir here(currentDir), out(options.OutDir);
    const QString document = DocumentNameForFiles(options.Document);
    for (const QString& file : options.Files) {
        JobTarget target;
        target.Input = file;
        target.InputPath = QDir::cleanPath(here.absoluteFilePath(file));
        QString stem = QFileInfo(file).completeBaseName() + QLatin1Char('_') + document;
        const int seen = ++used[stem];
        if (seen > 1)
            stem += QStringLiteral("-%1").arg(seen);
        target.OutputStem = out.absoluteFilePath(stem);
        targets.push_back(std::move(target));
    }
    return targets;
}

ProtectedFiles::ProtectedFiles(const QStringList& paths) {
    for (const QString& path : paths) {
        given_.insert(path);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            resolved_.insert(canonical);
    }
}

bool ProtectedFiles::Replaces(const QString& output) const {
    if (given_.contains(output))
        return true;
    const QString canonical = QFileInfo(output).canonicalFilePath();
    return !canonical.isEmpty() && resolved_.contains(canonical);
}

JobResult RunJob(const BatchOptions& options, const JobTarget& target, const QStringList& inputs) {
    return RunJob(options, target, ProtectedFiles(inputs));
}

JobResult RunJob(const BatchOptions& options, const JobTarget& target,
                 const ProtectedFiles& inputs) {
    JobResult result;
    result.Input = target.Input;
    Stopwatch clock;
    const DocumentPhotoSize size = PhotoSizeFor(options.Document);
    const std::optional<DocumentTemplateMm> drawn = DrawnTemplateOf(options.Document);

    EditorState state;
    state.ImageWidthMm = size.WidthMm() * options.Framing.ZoomPercent / 100.0;
    state.ImageOffsetX = options.Framing.OffsetXMm;
    state.ImageOffsetY = options.Framing.OffsetYMm;

    // Without a face search the image is read only as finely and as far as
    // the photo shows it.
    const bool search = options.Align || options.Checks;
    // The online file may be larger than the photo at --dpi.
    const int photoWidthPx = options.Online ? 0 : MmToPixels(size.WidthMm(), options.Dpi);
    FramedImage framed = search ? OpenWholeImage(target.InputPath, state)
                                : OpenImageForFraming(target.InputPath, state, size.WidthMm(),
                                                      size.HeightMm(), photoWidthPx);
    result.Timings.OpenMs = clock.LapMs();
    if (!framed.Image)
        return Failed(
            std::move(result),
            QCoreApplication::translate("pixamund-batch", "Das Bild konnte nicht geladen werden!"));
    state = framed.State;
    const TDib& image = framed.Image.get();
    const int imageWidth = image.Info->bmiHeader.biWidth;
    const int imageHeight = std::abs(image.Info->bmiHeader.biHeight);

    std::optional<Findings> found;
    if (search) {
        found = FindFace(image);
        result.Timings.FindMs = clock.LapMs();
        if (!found->Error.isEmpty())
            return Failed(std::move(result), found->Error);
        if (!found->Detection.Face && options.Align)
            return Failed(std::move(result),
                          QCoreApplication::translate(
                              "pixamund-batch",
                              "Im Bild wurde kein Gesicht gefunden. Kein Foto gespeichert."));
    }
    if (options.Align) {
        const std::optional<LevelledFraming> levelled =
            LevelAndAlignFace(*found->Detection.Face, found->Landmarks, state.RotationDegrees,
                              imageWidth, imageHeight, FaceTargetFor(drawn, size.WidthMm()));
        if (!levelled)
            return Failed(
                std::move(result),
                QCoreApplication::translate("pixamund-batch",
                                            "Das gefundene Gesicht ist zu klein zum Ausrichten."));
        state.RotationDegrees = levelled->RotationDegrees;
        state.ImageOffsetX = levelled->Framing.ImageOffsetX;
        state.ImageOffsetY = levelled->Framing.ImageOffsetY;
        state.ImageWidthMm = levelled->Framing.ImageWidthMm;
    }

    // The panel's lines for the framing the photo is made with.
    result.Status = JobStatus::Ok;
    if (found && found->Detection.Face) {
        // No rule: the resolution and background lines are judged by the
        // standard thresholds, not by the document's own.
        const FramingReport report = ReportFraming(FramingInputsFor(
            *found->Detection.Face, found->Landmarks, found->Detection.Statistics, imageWidth,
            imageHeight, state, size.WidthMm(), options.Dpi, drawn, nullptr));
        result.Checks = report.Lines;
        QStringList warned;
        for (const MeasurementLine& line : report.Lines)
            if (line.Mark == Verdict::Warn)
                warned << line.Name + QStringLiteral(": ") + line.Reason;
        if (!warned.isEmpty()) {
            result.Status = JobStatus::Warn;
            result.Message = warned.join(QStringLiteral("; "));
        }
    } else if (found) {
        result.Status = JobStatus::Warn;
        result.Message =
            QCoreApplication::translate("pixamund-batch", "Im Bild wurde kein Gesicht gefunden.");
    }

    EditorPicture picture;
    picture.BreitEd = size.BreitEd;
    picture.HochEd = size.HochEd;
    picture.BreitHundredths = size.BreitHundredths;
    picture.HochHundredths = size.HochHundredths;
    picture.SchabloneCheck = false;
    picture.CurrentDib = image;
    picture.State = state;
    picture.DocumentTemplate = drawn;

    const auto write = [&](const QString& file, auto&& save) -> bool {
        if (inputs.Replaces(file)) {
            result.Status = JobStatus::Error;
            result.Message =
                QCoreApplication::translate("pixamund-batch",
                                            "Die Ausgabe %1 würde eine Eingabe überschreiben.")
                    .arg(file);
            return false;
        }
        const PhotoWriteResult written = save(file.toStdString());
        if (!written.Saved) {
            result.Status = JobStatus::Error;
            result.Message = QString::fromStdString(written.Message);
            return false;
        }
        result.Outputs << QString::fromStdString(written.FileName);
        return true;
    };
    try {
        if (options.Online) {
            const OnlineJpegRequest request = [&] {
                if (options.Document != nullptr)
                    if (const auto rule = OnlinePhotoRuleFor(options.Document->Country,
                                                             options.Document->Document))
                        return OnlineJpegRequestFor(*rule, size.WidthMm(), size.HeightMm());
                return DefaultOnlineJpegRequest(size.WidthMm(), size.HeightMm());
            }();
            const DibOwner photo = GetPassDibOfSize(picture, request.Width, request.Height);
            result.Timings.RenderMs += clock.LapMs();
            const bool ok =
                write(target.OutputStem + QStringLiteral(".jpg"), [&](std::string name) {
                    return WriteOnlineJpeg(
                        name, request,
                        JpegEncoderOf(photo.get(), OnlineJpegDpi(request.Width, size.WidthMm())));
                });
            result.Timings.EncodeMs += clock.LapMs();
            if (!ok)
                return result;
        } else {
            const DibOwner photo = GetPassDib(picture, options.Dpi);
            result.Timings.RenderMs += clock.LapMs();
            const bool ok =
                write(target.OutputStem + Extension(options.FilterIndex), [&](std::string name) {
                    return WritePhotoDib(photo.get(),
                                         {std::move(name), options.FilterIndex, options.Dpi,
                                          size.WidthMm(), size.HeightMm()});
                });
            result.Timings.EncodeMs += clock.LapMs();
            if (!ok)
                return result;
        }
        if (options.Sheet != nullptr) {
            const SheetMm paper{options.Sheet->WidthMm, options.Sheet->HeightMm, 2.0, 2.0};
            const SheetOptions choice{options.CutMarks, options.BestUse};
            const SheetPlacement placement = SheetPlacementAt(picture, paper, choice, options.Dpi);
            const UniqueBitmap sheet = GetPassBitBlatt(picture, paper, choice, options.Dpi);
            result.Timings.RenderMs += clock.LapMs();
            const int sheetEntry = options.Online ? 6 : options.FilterIndex;
            const bool turned = placement.PaperTurned;
            write(target.OutputStem + QLatin1Char('_') + PaperKey(*options.Sheet) +
                      Extension(sheetEntry),
                  [&](std::string name) {
                      return WritePhoto(sheet.get(), {std::move(name), sheetEntry, options.Dpi,
                                                      turned ? paper.Height : paper.Width,
                                                      turned ? paper.Width : paper.Height});
                  });
            result.Timings.EncodeMs += clock.LapMs();
        }
    } catch (const std::exception& error) {
        return Failed(std::move(result), QString::fromUtf8(error.what()));
    }
    return result;
}

} // namespace pix
