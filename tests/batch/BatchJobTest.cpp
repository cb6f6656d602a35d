// One file's job against the editor's own steps: the same alignment, the
// same panel lines, the same photo pixels; and a full disk loses nothing.
#include "batch/BatchJob.h"

#include "editor/core/DocumentCatalogue.h"
#include "editor/core/EditorPicture.h"
#include "editor/core/FaceAlignment.h"
#include "editor/core/FaceMeasurements.h"
#include "editor/core/MmToPixels.h"
#include "editor/core/PassBit.h"
#include "imaging/Pelmora.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "tests/batch/BatchTestFiles.h"
#include "tests/editor/FacePhotos.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace pix {
namespace {

// Runs batch jobs in a temporary folder and compares their status, check lines and saved pixels
// with a reference: either the editor's own functions called step by step in the test, or the same
// job run alone. OptionsFor sends the photo and the report to one folder, and TargetFor names the
// output without its extension, which the job adds from the chosen format. Tests on real portraits
// skip when the pictures are not installed, while the reduced read and the full disk use pictures
// the test writes itself. The last test only plans output names and runs no job.
BatchOptions OptionsFor(const QString& outDir) {
    BatchOptions options;
    options.OutDir = outDir;
    options.ReportFile = QDir(outDir).absoluteFilePath(QStringLiteral("pixamund-batch.csv"));
    return options;
}

// The input fills the first two fields alike. The stem carries no extension: "photo" saved with
// filter entry 13 ends as photo.png.
JobTarget TargetFor(const QString& input, const QString& outDir, const QString& stem) {
    return {input, input, QDir(outDir).absoluteFilePath(stem)};
}

// Each marked portrait becomes a test of its own, so a missing picture skips only itself.
class BatchJobPortrait : public ::testing::TestWithParam<test::FacePhoto> {};

// What "Gesicht ausrichten" and the panel give in the window for the same
// image, step by step with the editor's calls.
TEST_P(BatchJobPortrait, AlignsAndMeasuresAsTheEditorDoes) {
    const test::FacePhoto& photo = GetParam();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "opencv-doc portrait not installed: " << photo.Path.toStdString();
    const DibOwner image = test::OpenPhoto(photo.Path);
    ASSERT_TRUE(image);
    // Face and landmarks are both searched in this one grey reduction, and the landmark search
    // starts from the detected box, so the detection has to come first.
    const ReducedGrey grey = ReduceToGrey(image.get());
    const FaceDetection detection = DetectFace(grey);
    ASSERT_TRUE(detection.Face) << detection.Error.toStdString();
    const LandmarkModel& model = SharedLandmarkModel();
    ASSERT_TRUE(model.Loaded()) << model.Error().toStdString();
    // Finding no landmarks is a valid outcome and not a failure: the levelling takes the empty
    // optional, and the report's landmarks then stay unset.
    const std::optional<FaceLandmarks> landmarks = model.Find(grey, detection.Face->Box);
    const int w = DibWidth(image.get()), h = DibHeight(image.get());
    const std::optional<LevelledFraming> levelled =
        LevelAndAlignFace(*detection.Face, landmarks, 0.0, w, h, TemplateFaceTarget(35));
    ASSERT_TRUE(levelled);
    // One state serves both references, the panel's report and the rendering further down, so
    // lines and pixels are judged on the same framing.
    EditorState state;
    state.RotationDegrees = levelled->RotationDegrees;
    state.ImageOffsetX = levelled->Framing.ImageOffsetX;
    state.ImageOffsetY = levelled->Framing.ImageOffsetY;
    state.ImageWidthMm = levelled->Framing.ImageWidthMm;
    FramingInputs in;
    // Face and landmarks were found in the unturned picture; they are turned by the levelling
    // angle so that the report measures them where the state puts them.
    in.Face = TurnedFace(*detection.Face, state.RotationDegrees, w, h);
    if (landmarks)
        in.Landmarks = TurnedLandmarks(*landmarks, state.RotationDegrees, w, h);
    in.Statistics = detection.Statistics;
    in.ImageWidthPx = w;
    in.State = state;
    const FramingReport panel = ReportFraming(in);

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Align and Checks stay at their defaults here, unlike in the tests that switch them off, so
    // the job does its own search, levelling and measuring.
    BatchOptions options = OptionsFor(out.path());
    options.FilterIndex = 13; // PNG: the pixels compared exactly
    const JobResult result =
        RunJob(options, TargetFor(photo.Path, out.path(), QStringLiteral("photo")), {photo.Path});
    ASSERT_NE(result.Status, JobStatus::Error) << result.Message.toStdString();
    // The loop uses the panel's index for both lists, so their lengths must agree first.
    ASSERT_EQ(result.Checks.size(), panel.Lines.size());
    bool warned = false;
    for (std::size_t i = 0; i < panel.Lines.size(); ++i) {
        EXPECT_EQ(result.Checks[i].Name, panel.Lines[i].Name);
        EXPECT_EQ(result.Checks[i].Value, panel.Lines[i].Value)
            << panel.Lines[i].Name.toStdString();
        EXPECT_EQ(result.Checks[i].Mark, panel.Lines[i].Mark) << panel.Lines[i].Name.toStdString();
        // A single line marked Warn makes the whole job Warn; with none the job has to be Ok.
        warned = warned || panel.Lines[i].Mark == Verdict::Warn;
    }
    EXPECT_EQ(result.Status, warned ? JobStatus::Warn : JobStatus::Ok);

    ASSERT_EQ(result.Outputs.size(), 1);
    EXPECT_EQ(result.Outputs[0], QDir(out.path()).absoluteFilePath(QStringLiteral("photo.png")));
    const DibOwner saved(OpenDib(result.Outputs[0].toUtf8().constData(), 0, nullptr));
    ASSERT_TRUE(saved);
    // 35 mm at 600 dpi is 35 / 25.4 × 600, about 827 pixels, and 45 mm is about 1063.
    EXPECT_EQ(DibWidth(saved.get()), MmToPixels(35, 600));
    EXPECT_EQ(DibHeight(saved.get()), MmToPixels(45, 600));
    EditorPicture picture;
    // image still owns the DIB and has to outlive the rendering.
    picture.CurrentDib = image.get();
    picture.State = state;
    const DibOwner rendered = GetPassDib(picture, 600);
    // Equal line bytes keep both buffers in step row by row; the comparison covers whole rows,
    // with any padding at their ends.
    ASSERT_EQ(saved.get().LineBytes, rendered.get().LineBytes);
    EXPECT_EQ(std::memcmp(saved.get().Bits, rendered.get().Bits,
                          std::size_t(saved.get().LineBytes) * DibHeight(saved.get())),
              0);
}

// The portrait's name becomes part of the test's name, so GoogleTest needs it unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(OpenCvDoc, BatchJobPortrait, ::testing::ValuesIn(test::MarkedPortraits()),
                         [](const auto& param) { return param.param.Name; });

// A document of a fractional size (2 x 2 in = 50.8 mm) gives its photo at
// the exact size, as the window does: 1200 px at 600 dpi, not 51 mm's 1204.
TEST(BatchJob, AFractionalDocumentSizeIsKeptExact) {
    const test::FacePhoto photo = test::MarkedPortraits().front();
    if (!QFileInfo::exists(photo.Path))
        GTEST_SKIP() << "opencv-doc portrait not installed: " << photo.Path.toStdString();
    const DocumentCatalogueResult& catalogue = BuiltInDocumentCatalogue();
    ASSERT_TRUE(catalogue.Catalogue) << catalogue.Error.toStdString();
    const DocumentRule* visa =
        catalogue.Catalogue->Find(QStringLiteral("US"), QStringLiteral("visa"));
    ASSERT_NE(visa, nullptr);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // 2 in × 600 dpi gives 1200 pixels and × 300 dpi gives 600. The resolution is part of the
    // stem, so the second job does not meet the first one's file.
    for (const auto& [dpi, pixels] : {std::pair{600, 1200}, std::pair{300, 600}}) {
        BatchOptions options = OptionsFor(out.path());
        options.Document = visa;
        options.Dpi = dpi;
        options.FilterIndex = 13; // PNG
        const JobResult result =
            RunJob(options, TargetFor(photo.Path, out.path(), QStringLiteral("visa%1").arg(dpi)),
                   {photo.Path});
        ASSERT_NE(result.Status, JobStatus::Error) << result.Message.toStdString();
        ASSERT_EQ(result.Outputs.size(), 1);
        const DibOwner saved(OpenDib(result.Outputs[0].toUtf8().constData(), 0, nullptr));
        ASSERT_TRUE(saved);
        EXPECT_EQ(DibWidth(saved.get()), pixels) << dpi << " dpi";
        EXPECT_EQ(DibHeight(saved.get()), pixels) << dpi << " dpi";
    }
}

// Without the face search a JPEG is read reduced and cut; the photo shows
// the same part of the picture as the editor's rendering from the whole.
TEST(BatchJob, ReducedReadGivesTheEditorsPhotoOfTheGivenFraming) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString input = QDir(out.path()).absoluteFilePath(QStringLiteral("wide.jpg"));
    {
        const DibOwner wide(newdib(2400, 1600, 24, nullptr, 0));
        ASSERT_TRUE(wide);
        // Three slow ramps run along x, y and the diagonal, one step every 9, 7 and 11 pixels. A
        // wrong cut therefore changes the values, while a smaller read hardly does. They wrap at
        // 256: x = 2303 still gives 255, x = 2304 gives 0.
        for (int y = 0; y < 1600; ++y)
            for (int x = 0; x < 2400; ++x)
                setpixel(wide.get(), x, y,
                         std::uint32_t((x / 9) % 256) << 16 | std::uint32_t((y / 7) % 256) << 8 |
                             std::uint32_t(((x + y) / 11) % 256));
        SaveOptions jpeg;
        jpeg.filterIndex = 6;
        std::string reason;
        ASSERT_TRUE(SaveDib(wide.get(), input.toUtf8().constData(), jpeg, &reason)) << reason;
    }
    BatchOptions options = OptionsFor(out.path());
    options.Align = false;
    options.Checks = false;
    options.FilterIndex = 13;
    // At 193 percent the picture is 67.55 mm wide, 32.55 mm more than the photo, and the offset is
    // half of that. The photo then shows 35 / 67.55 of 2400 columns, about 1244, on about 827
    // pixels. That ratio of 0.665 lies above 5/8, so 6/8 is the smallest reduction in eighths that
    // still has enough pixels.
    options.Framing = {193, -16.275, 0.0};
    const JobResult result =
        RunJob(options, TargetFor(input, out.path(), QStringLiteral("photo")), {input});
    ASSERT_EQ(result.Status, JobStatus::Ok) << result.Message.toStdString();
    const DibOwner saved(OpenDib(result.Outputs.value(0).toUtf8().constData(), 0, nullptr));
    ASSERT_TRUE(saved);

    EditorPicture picture;
    // The reference opens the same JPEG instead of keeping the drawn picture, so the loss from
    // compression is in both and does not count as a difference.
    const DibOwner whole(OpenDib(input.toUtf8().constData(), 0, nullptr));
    picture.CurrentDib = whole.get();
    picture.State.ImageWidthMm = 35 * 193 / 100.0;
    picture.State.ImageOffsetX = -16.275;
    const DibOwner editor = GetPassDib(picture, 600);
    ASSERT_EQ(DibWidth(saved.get()), DibWidth(editor.get()));
    ASSERT_EQ(DibHeight(saved.get()), DibHeight(editor.get()));
    double sum = 0.0;
    const std::size_t bytes = std::size_t(saved.get().LineBytes) * DibHeight(saved.get());
    const auto* a = static_cast<const std::uint8_t*>(saved.get().Bits);
    const auto* b = static_cast<const std::uint8_t*>(editor.get().Bits);
    // A reduced read cannot match byte for byte, so the mean difference is taken. A cut shifted by
    // 36 source columns would move the ramps by 4, 0 and about 3.3 steps, a mean near 2.4 and over
    // the limit.
    for (std::size_t i = 0; i < bytes; ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    EXPECT_LT(sum / double(bytes), 2.0); // the same part, read at 6/8 of the size
}

// Jobs at once share the cascades' files, the landmark model and the
// renderer: each gives what it gives alone.
TEST(BatchJob, JobsAtOnceGiveWhatEachGivesAlone) {
    std::vector<QString> inputs;
    for (const test::FacePhoto& photo : test::MarkedPortraits())
        if (QFileInfo::exists(photo.Path))
            inputs.push_back(photo.Path);
    if (inputs.empty())
        GTEST_SKIP() << "opencv-doc portraits not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const BatchOptions options = OptionsFor(out.path());
    // The index wraps round the installed portraits, so several jobs may read one picture at once;
    // the stem differs for each run, so no two write the same file.
    const auto run = [&](std::size_t i, const QString& stem) {
        return RunJob(options, TargetFor(inputs[i % inputs.size()], out.path(), stem),
                      {inputs[i % inputs.size()]});
    };
    std::vector<JobResult> alone;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        alone.push_back(run(i, QStringLiteral("alone-%1").arg(i)));
    constexpr std::size_t Jobs = 6;
    // Sized before the threads start: each writes only its own element and the vector never moves,
    // so no lock is needed.
    std::vector<JobResult> together(Jobs);
    {
        // Leaving this block joins the threads, so every result is complete before it is compared.
        // The lambda copies i because the loop goes on changing it.
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < Jobs; ++i)
            threads.emplace_back(
                [&, i] { together[i] = run(i, QStringLiteral("together-%1").arg(i)); });
    }
    for (std::size_t i = 0; i < Jobs; ++i) {
        const JobResult& expected = alone[i % inputs.size()];
        ASSERT_EQ(together[i].Status, expected.Status) << together[i].Message.toStdString();
        ASSERT_EQ(together[i].Checks.size(), expected.Checks.size());
        for (std::size_t c = 0; c < expected.Checks.size(); ++c)
            EXPECT_EQ(together[i].Checks[c].Value, expected.Checks[c].Value)
                << expected.Checks[c].Name.toStdString();
        // Equal status would also hold for two failed jobs, so both photos must open before their
        // decoded pixels are compared.
        const DibOwner a(OpenDib(together[i].Outputs.value(0).toUtf8().constData(), 0, nullptr));
        const DibOwner b(OpenDib(expected.Outputs.value(0).toUtf8().constData(), 0, nullptr));
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(std::memcmp(a.get().Bits, b.get().Bits,
                              std::size_t(a.get().LineBytes) * DibHeight(a.get())),
                  0);
    }
}

TEST(BatchJob, FullDiskLeavesNoFileAndSaysWhy) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString input = QDir(out.path()).absoluteFilePath(QStringLiteral("bands.jpg"));
    ASSERT_TRUE(test::WriteFacelessPicture(input));
    BatchOptions options = OptionsFor(out.path());
    options.Align = false;
    options.Checks = false;
    // The limit outlives the call, so it is set only after the input is written and lifted right
    // after the job, before any check; otherwise later writes would meet it too.
    detail::SetFakeDiskFullAfter(4096);
    const JobResult result =
        RunJob(options, TargetFor(input, out.path(), QStringLiteral("bands_35x45")), {input});
    detail::SetFakeDiskFullAfter(-1);
    EXPECT_EQ(result.Status, JobStatus::Error);
    EXPECT_FALSE(result.Message.isEmpty());
    EXPECT_TRUE(result.Outputs.isEmpty());
    // Hidden files are listed as well, so a partly written file under a dotted name would also be
    // noticed.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("bands.jpg")});
}

TEST(BatchJob, TwoInputsOfOneNameGetTwoOutputs) {
    BatchOptions options = OptionsFor(QStringLiteral("/out"));
    // The first two differ in folder and extension but would both become photo_35x45, so the
    // second gets "-2". The third shares no name and stays without a number.
    options.Files = {QStringLiteral("a/photo.jpg"), QStringLiteral("b/photo.png"),
                     QStringLiteral("c.jpg")};
    const std::vector<JobTarget> targets = PlanTargets(options, QStringLiteral("/in"));
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].InputPath, QStringLiteral("/in/a/photo.jpg"));
    EXPECT_EQ(targets[0].OutputStem, QStringLiteral("/out/photo_35x45"));
    EXPECT_EQ(targets[1].OutputStem, QStringLiteral("/out/photo_35x45-2"));
    EXPECT_EQ(targets[2].OutputStem, QStringLiteral("/out/c_35x45"));
}

} // namespace
} // namespace pix
