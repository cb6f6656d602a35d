// The framing's undo history without a window: which changes become one
// step, what undo and redo hand back, and who releases the replaced images.
#include "editor/core/FramingHistory.h"

#include "platform/pelmora/Pelmora2.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix {
namespace {

using namespace std::chrono_literals;
using Kind = FramingChangeKind;

// Plays the window's part for a FramingHistory: the fixture's shown is the framing on screen,
// passed in as the state before each recorded change and overwritten by the restore callback on
// undo and redo. Time comes from now, which moves only when a test sets it, so merging does not
// depend on how fast the test runs. The image tests compare pixel addresses and the number of live
// images to see that records are swapped and released. The framings built here keep the width in
// step with the zoom, so zoom 100 gives 35 mm.
FramingSnapshot Framing(int zoom, double offsetX = 0.0) {
    return FramingSnapshot{35, 45, zoom, offsetX, -1.5, 0.35 * zoom};
}

// A history over an image of its own, with a clock the test sets and a
// record of every framing the history asks to restore.
class History : public ::testing::Test {
protected:
    History() {
        // Reads now afresh at each call, so a test moves the clock by plain assignment.
        history.SetClock([this] { return std::chrono::steady_clock::time_point(now); });
    }

    void record(Kind kind, const FramingSnapshot& after) {
        // shown must still hold the old framing here. Set first, it would equal after, and a
        // change to the same framing makes no step.
        history.RecordFramingChange(kind, QStringLiteral("Schritt"), shown, after);
        shown = after;
    }
    // Undo until nothing is left; the framings restored, newest first.
    std::vector<int> undoAllZooms() {
        std::vector<int> zooms;
        while (history.CanUndo()) {
            history.Undo();
            // Undo has already run the restore callback, so this is the framing handed back, not
            // the one undone.
            zooms.push_back(shown.ZoomEd);
        }
        return zooms;
    }
    // The record returned has no owner yet; the caller hands it to a DibOwner.
    static TDib NewImage(int width) { return newdib(width, 3, 24, nullptr, 0); }

    std::chrono::steady_clock::duration now{};
    FramingSnapshot shown = Framing(100);
    int imagesShown = 0;
    DibOwner image{NewImage(1)};
    // The history works on the fixture's own image, so a replacement shows up in image.get(). It
    // is declared last and therefore destroyed first, while the image and the members its
    // callbacks write to still exist.
    FramingHistory history{image, FramingHistory::Callbacks{
                                      [this](const FramingSnapshot& f) { shown = f; },
                                      [this] { ++imagesShown; },
                                      {},
                                  }};
};

struct Change {
    Kind kind;
    // Time on the test clock, not the gap since the previous change.
    std::chrono::milliseconds at;
    int zoom;
};

struct MergeCase {
    std::string name;
    std::vector<Change> changes;
    // Its length is also the expected number of steps.
    std::vector<int> undoneZooms; // ZoomEd after each undo, newest step first
};

// History already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HistoryMerge : public History, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(HistoryMerge, RunsOfOneKindInQuickSuccessionAreOneStep) {
    for (const Change& change : GetParam().changes) {
        // The clock has to be set before recording, since the history compares the times of
        // changes as they come in.
        now = change.at;
        record(change.kind, Framing(change.zoom));
    }
    EXPECT_EQ(history.ReachableSteps(), int(GetParam().undoneZooms.size()));
    EXPECT_EQ(undoAllZooms(), GetParam().undoneZooms);
}

// In PauseEndsARun the second notch comes exactly 1000 ms after the first and still joins it,
// while the third comes 1001 ms after the second and starts a new step, so undo shows 102, then
// 100. In ARunBackToItsStartIsNoStep the drag to 90 is one step; the wheel goes to 91 and back to
// 90, its merged step then changes nothing and vanishes, and a single undo leads to 100.
INSTANTIATE_TEST_SUITE_P(
    Runs, HistoryMerge,
    ::testing::Values(
        MergeCase{"WheelNotches",
                  {{Kind::Wheel, 0ms, 101}, {Kind::Wheel, 80ms, 102}, {Kind::Wheel, 160ms, 103}},
                  {100}},
        MergeCase{"PauseEndsARun",
                  {{Kind::Wheel, 0ms, 101}, {Kind::Wheel, 1000ms, 102}, {Kind::Wheel, 2001ms, 103}},
                  {102, 100}},
        MergeCase{"OtherKindEndsARun",
                  {{Kind::ZoomEd, 0ms, 101}, {Kind::Wheel, 10ms, 102}, {Kind::ZoomEd, 20ms, 103}},
                  {102, 101, 100}},
        MergeCase{"TypedKeysOfOneEdit",
                  {{Kind::ZoomEd, 0ms, 10}, {Kind::ZoomEd, 200ms, 12}, {Kind::ZoomEd, 400ms, 120}},
                  {100}},
        MergeCase{
            "DragsNeverMerge", {{Kind::Drag, 0ms, 100 + 1}, {Kind::Drag, 1ms, 102}}, {101, 100}},
        MergeCase{"CommandsNeverMerge",
                  {{Kind::Command, 0ms, 101}, {Kind::Command, 1ms, 102}},
                  {101, 100}},
        MergeCase{"ARunBackToItsStartIsNoStep",
                  {{Kind::Drag, 0ms, 90}, {Kind::Wheel, 10ms, 91}, {Kind::Wheel, 20ms, 90}},
                  {100}},
        MergeCase{"NoChangeIsNoStep", {{Kind::Wheel, 0ms, 100}, {Kind::Drag, 5ms, 100}}, {}}),
    [](const auto& param) { return param.param.name; });

TEST_F(History, UndoAndRedoHandBackTheExactFramings) {
    const FramingSnapshot start = shown;
    const FramingSnapshot moved{35, 45, 100, 2.125, -7.75, 35.0};
    const FramingSnapshot zoomed{35, 45, 180, -11.875, -25.25, 63.0};
    // Both changes happen at the same instant on the test clock; their different kinds keep them
    // two steps.
    record(Kind::Drag, moved);
    record(Kind::ZoomEd, zoomed);
    EXPECT_FALSE(history.CanRedo());

    history.Undo();
    EXPECT_EQ(shown, moved);
    history.Undo();
    EXPECT_EQ(shown, start);
    EXPECT_FALSE(history.CanUndo());
    history.Undo(); // nothing left: nothing happens
    EXPECT_EQ(shown, start);

    history.Redo();
    EXPECT_EQ(shown, moved);
    history.Redo();
    EXPECT_EQ(shown, zoomed);
    EXPECT_FALSE(history.CanRedo());
    // Steps that change only the framing must not announce a new image.
    EXPECT_EQ(imagesShown, 0);
}

TEST_F(History, AChangeAfterAnUndoStartsAStepOfItsOwn) {
    record(Kind::Wheel, Framing(101)); // A
    record(Kind::Drag, Framing(101, 4.0));
    history.Undo();                    // back to A's end
    // By kind and time this would merge with A, and undoing would then give only 100. The undo in
    // between has closed A's run, so 101 comes back first.
    record(Kind::Wheel, Framing(102)); // same kind as A, at the same instant
    EXPECT_FALSE(history.CanRedo()) << "the undone drag is gone";
    EXPECT_EQ(undoAllZooms(), (std::vector<int>{101, 100}));
}

TEST_F(History, ARestoreRecordsNothing) {
    // The callback refers to the object being constructed; that works because it runs only at an
    // undo or redo, after construction.
    FramingHistory echoing{image, FramingHistory::Callbacks{[&](const FramingSnapshot& f) {
                                                                // As a window whose edits report
                                                                // the restore.
                                                                echoing.RecordFramingChange(
                                                                    Kind::ZoomEd, {}, shown, f);
                                                                // Set after the echo, so the echoed call carries two
                                                                // different framings and could not be dropped as a
                                                                // mere non-change.
                                                                shown = f;
                                                            },
                                                            {},
                                                            {}}};
    // Called directly, because the fixture's record would write to the other history.
    echoing.RecordFramingChange(Kind::Drag, {}, shown, Framing(100, 3.0));
    shown = Framing(100, 3.0);
    echoing.Undo();
    EXPECT_EQ(shown, Framing(100));
    EXPECT_EQ(echoing.Stack().count(), 1);
    // A recorded echo would have discarded the undone step, and with it the redo.
    EXPECT_TRUE(echoing.CanRedo());
}

TEST_F(History, ReplacementSwapsTheRecordsAndKeepsThePreviousOne) {
    const long live = LiveDibCount();
    // The address of the pixels identifies an image: a swap keeps it, a copy would have another
    // one.
    const std::uint8_t* first = image.get().Bits;
    // The bare record is kept for comparison only; the DibOwner made from it on the next line owns
    // the pixels.
    const TDib second = NewImage(2);
    history.ReplaceImage(QStringLiteral("Bild"), DibOwner(second));
    EXPECT_EQ(image.get().Bits, second.Bits);
    EXPECT_EQ(imagesShown, 1);
    EXPECT_EQ(history.HeldImages(), 1);
    // One image more than before: the new one is shown and the history holds the old one.
    EXPECT_EQ(LiveDibCount(), live + 1);

    history.Undo();
    EXPECT_EQ(image.get().Bits, first);
    history.Redo();
    EXPECT_EQ(image.get().Bits, second.Bits);
    // One call each for the replacement, the undo and the redo.
    EXPECT_EQ(imagesShown, 3);
    EXPECT_EQ(LiveDibCount(), live + 1) << "swapped, never copied";

    history.ReplaceImage(QStringLiteral("Bild"), DibOwner()); // no pixels: no step
    EXPECT_EQ(history.Stack().count(), 1);
    EXPECT_EQ(image.get().Bits, second.Bits);
}

TEST_F(History, AnUndoneReplacementIsReleasedWhenANewChangeDiscardsIt) {
    const long live = LiveDibCount();
    const std::uint8_t* first = image.get().Bits;
    history.ReplaceImage(QStringLiteral("Bild"), DibOwner(NewImage(2)));
    history.Undo();
    // After the undo the step holds the newer image. A fresh change drops that step from the redo
    // side, and its image has to go with it.
    record(Kind::Drag, Framing(100, 1.0));
    EXPECT_EQ(history.HeldImages(), 0);
    EXPECT_EQ(LiveDibCount(), live) << "the undone image went with its step";
    EXPECT_EQ(image.get().Bits, first);
}

TEST_F(History, BeyondTheImageLimitTheOldestReplacementsBecomeUnreachable) {
    const long live = LiveDibCount();
    // Three more than can be held, so the steps holding the images of widths 1, 2 and 3 have to
    // let them go.
    constexpr int Replacements = FramingHistory::ImageLimit + 3;
    record(Kind::Drag, Framing(100, 1.0)); // older than every replacement
    for (int width = 2; width < 2 + Replacements; ++width) {
        history.ReplaceImage(QStringLiteral("Bild"), DibOwner(NewImage(width)));
        // A drag after each replacement shows that framing steps between replacements stay
        // reachable or are cut off together with them.
        record(Kind::Drag, Framing(100, width));
    }
    EXPECT_EQ(history.HeldImages(), FramingHistory::ImageLimit);
    EXPECT_EQ(LiveDibCount(), live + FramingHistory::ImageLimit) << "the oldest three released";

    // Undo reaches back to the oldest replacement still holding its image.
    std::vector<int> widths;
    while (history.CanUndo()) {
        history.Undo();
        widths.push_back(image.get().Info->bmiHeader.biWidth);
    }
    // The kept replacements (widths 5 to 12) and the drags after them, and
    // the drag after the newest dropped one (width 4), which stays shown.
    EXPECT_EQ(widths.back(), 4);
    // Each of the 8 kept replacements counts with the drag after it, which makes 16, and the drag
    // made at width 4 is the 17th. The replacement before that drag has lost its image, so undo
    // stops there.
    EXPECT_EQ(int(widths.size()), 2 * FramingHistory::ImageLimit + 1);
    // Undone steps count as reachable too, since at this point everything has been undone.
    EXPECT_EQ(history.ReachableSteps(), 2 * FramingHistory::ImageLimit + 1);

    while (history.CanRedo())
        history.Redo();
    // Redo ends at the newest image: widths start at 2, so 11 replacements end at 12.
    EXPECT_EQ(image.get().Info->bmiHeader.biWidth, 1 + Replacements);
    EXPECT_EQ(LiveDibCount(), live + FramingHistory::ImageLimit);
}

TEST_F(History, KeepsAtMostTheStepLimit) {
    for (int i = 1; i <= FramingHistory::StepLimit + 5; ++i)
        record(Kind::Drag, Framing(100, i));
    // The steps beyond the limit are really removed from the stack, not just out of reach.
    EXPECT_EQ(history.Stack().count(), FramingHistory::StepLimit);
    EXPECT_EQ(history.ReachableSteps(), FramingHistory::StepLimit);
    int undone = 0;
    while (history.CanUndo()) {
        history.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, FramingHistory::StepLimit);
    EXPECT_EQ(shown.ImageOffsetX, 5.0) << "the five oldest steps were dropped";
}

TEST(HistoryEnd, ReleasesEveryHeldImageOnce) {
    const long live = LiveDibCount();
    {
        // Declared before the history, so it outlives the history that refers to it.
        DibOwner image(newdib(1, 1, 24, nullptr, 0));
        // Runs without any callbacks; undo has to cope with their absence.
        FramingHistory history(image, {});
        for (int width = 2; width < 6; ++width)
            history.ReplaceImage(QStringLiteral("Bild"),
                                 DibOwner(newdib(width, 1, 24, nullptr, 0)));
        history.Undo();
        history.Undo();
        // Four replacements leave five images. After two undos width 3 is shown, widths 1 and 2
        // are held by steps still done, and widths 4 and 5 by the undone ones.
        EXPECT_EQ(LiveDibCount(), live + 5);
    }
    // Images held by done and by undone steps must both be gone once the scope ends.
    EXPECT_EQ(LiveDibCount(), live);
}

} // namespace
} // namespace pix
