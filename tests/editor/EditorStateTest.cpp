// What the editor's inputs do to its state: width, zoom and drag, including
// the values the edits let through before they clamp (0, a frame of no width).
#include "editor/core/EditorState.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pix {
namespace {

EditorState StartState() {
    return EditorState{};
}

// The default width is that of a 35 mm wide photo at 100 %. FrameWidthPx keeps its default, so the
// drag tests set it themselves.
EditorState WithOffsets(double x, double y, double widthMm = 35.0) {
    EditorState s;
    s.ImageOffsetX = x;
    s.ImageOffsetY = y;
    s.ImageWidthMm = widthMm;
    return s;
}

// One row: input runs on a copy of before, and the last three fields are the state expected
// afterwards, in millimetres.
struct StateCase {
    std::string name;
    EditorState before;
    std::function<void(EditorState&)> input;
    double offsetX;
    double offsetY;
    double widthMm;
};

// A zoom scales about the frame's centre: new offset = centre - (centre - old offset) * new width
// / old width. For 35 x 45 mm the centre is (17.5, 22.5), so 100 -> 50 with offsets (10, -4) gives
// 17.5 - 7.5 / 2 = 13.75 and 22.5 - 26.5 / 2 = 9.25. A width change sets photo width * zoom / 100,
// so 50 mm at 250 % is 125, and leaves the offsets alone.
TEST(EditorState, InputsChangeOffsetsAndWidthInMillimetres) {
    const std::vector<StateCase> cases = {
        {"zoom 100 -> 200 keeps the centre", StartState(),
         [](EditorState& s) { ApplyZoomChange(s, 35, 45, 200); }, -17.5, -22.5, 70.0},
        {"zoom 200 -> 100 undoes it", WithOffsets(-17.5, -22.5, 70.0),
         [](EditorState& s) { ApplyZoomChange(s, 35, 45, 100); }, 0.0, 0.0, 35.0},
        {"zoom 100 -> 50 with offsets", WithOffsets(10.0, -4.0),
         [](EditorState& s) { ApplyZoomChange(s, 35, 45, 50); }, 13.75, 9.25, 17.5},
        {"width 35 -> 70 at 100 % keeps offsets", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyWidthChange(s, 70, 100); }, 3.0, 4.0, 70.0},
        {"width 35 -> 50 at 250 %", WithOffsets(1.0, 2.0, 87.5),
         [](EditorState& s) { ApplyWidthChange(s, 50, 250); }, 1.0, 2.0, 125.0},
        {"height change recomputes the same width", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyWidthChange(s, 35, 100); }, 3.0, 4.0, 35.0},
        {"zoom 0 typed keeps the state", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyZoomChange(s, 35, 45, 0); }, 3.0, 4.0, 35.0},
        {"zoom 0 then 5 scales from the last usable width", StartState(),
         [](EditorState& s) {
             // The 0 must leave the width at 35, because the next zoom scales by new width / old
             // width. At 5 % the width is 1.75 and x becomes 17.5 - 17.5 * 0.05 = 16.625.
             ApplyZoomChange(s, 35, 45, 0);
             ApplyZoomChange(s, 35, 45, 5);
         },
         16.625, 21.375, 1.75},
        {"width 0 typed keeps the state (width)", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyWidthChange(s, 0, 100); }, 3.0, 4.0, 35.0},
        {"width 0 typed keeps the state (zoom)", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyZoomChange(s, 0, 45, 150); }, 3.0, 4.0, 35.0},
        {"zoom 0 typed keeps the state (width)", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyWidthChange(s, 35, 0); }, 3.0, 4.0, 35.0},
        {"negative zoom keeps the state", WithOffsets(3.0, 4.0),
         [](EditorState& s) { ApplyZoomChange(s, 35, 45, -20); }, 3.0, 4.0, 35.0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorState s = c.before;
        c.input(s);
        EXPECT_DOUBLE_EQ(s.ImageOffsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(s.ImageOffsetY, c.offsetY);
        EXPECT_DOUBLE_EQ(s.ImageWidthMm, c.widthMm);
        EXPECT_FALSE(s.Dragging);
    }
}

TEST(EditorState, ZoomKeepsTheImagePointUnderTheFrameCentre) {
    // Image x of the centre, as a fraction of the image width, before and after.
    for (int zoom : {10, 37, 100, 333, 1000}) {
        SCOPED_TRACE(zoom);
        EditorState s = WithOffsets(-6.25, 12.5, 35.0 * 1.7);
        const double before = (17.5 - s.ImageOffsetX) / s.ImageWidthMm;
        // The vertical distance is divided by the width too: the image keeps its proportions, so
        // one factor scales both directions.
        const double beforeY = (22.5 - s.ImageOffsetY) / s.ImageWidthMm;
        ApplyZoomChange(s, 35, 45, zoom);
        EXPECT_NEAR((17.5 - s.ImageOffsetX) / s.ImageWidthMm, before, 1e-12);
        EXPECT_NEAR((22.5 - s.ImageOffsetY) / s.ImageWidthMm, beforeY, 1e-12);
        EXPECT_DOUBLE_EQ(s.ImageWidthMm, 35.0 * zoom / 100.0);
    }
}

TEST(EditorState, DragOfOneFrameWidthMovesByThePhotoWidth) {
    EditorState s = WithOffsets(2.0, -1.0);
    s.FrameWidthPx = 342;
    DragDown(s, 100, 200);
    EXPECT_TRUE(s.Dragging);
    EXPECT_DOUBLE_EQ(s.ImageOffsetX, 2.0) << "mouse down does not move";

    EXPECT_TRUE(DragMove(s, 100 + 342, 200, 35));
    EXPECT_DOUBLE_EQ(s.ImageOffsetX, 2.0 + 35.0);
    EXPECT_DOUBLE_EQ(s.ImageOffsetY, -1.0);

    // The vertical step also uses BreitEd / FrameWidthPx; moves are absolute
    // from the drag's start, not accumulated.
    EXPECT_TRUE(DragMove(s, 100, 200 - 171, 35));
    EXPECT_DOUBLE_EQ(s.ImageOffsetX, 2.0);
    EXPECT_DOUBLE_EQ(s.ImageOffsetY, -1.0 - 17.5);

    // The release is at a new point, so the up has to apply its own position as it ends the drag;
    // keeping the last move's would leave x at 2.
    EXPECT_TRUE(DragUp(s, 100 - 342, 200 + 342, 35));
    EXPECT_FALSE(s.Dragging);
    EXPECT_DOUBLE_EQ(s.ImageOffsetX, 2.0 - 35.0);
    EXPECT_DOUBLE_EQ(s.ImageOffsetY, -1.0 + 35.0);

    // After the drag, moves and ups change nothing and ask for no repaint.
    EXPECT_FALSE(DragMove(s, 0, 0, 35));
    EXPECT_FALSE(DragUp(s, 0, 0, 35));
    EXPECT_DOUBLE_EQ(s.ImageOffsetX, 2.0 - 35.0);
}

TEST(EditorState, UpWithoutDownChangesNothing) {
    EditorState s = WithOffsets(5.0, 6.0);
    // A usable frame width leaves the missing mouse down as the only reason for nothing to move.
    s.FrameWidthPx = 100;
    EXPECT_FALSE(DragUp(s, 50, 50, 35));
    EXPECT_FALSE(DragMove(s, 70, 70, 35));
    EXPECT_DOUBLE_EQ(s.ImageOffsetX, 5.0);
    EXPECT_DOUBLE_EQ(s.ImageOffsetY, 6.0);
}

TEST(EditorState, DragWithoutAFrameWidthChangesNothing) {
    for (int frameWidth : {0, -7}) {
        SCOPED_TRACE(frameWidth);
        EditorState s = WithOffsets(5.0, 6.0);
        s.FrameWidthPx = frameWidth;
        DragDown(s, 10, 10);
        DragMove(s, 50, 80, 35);
        // The drag still starts and ends, so the up returns true although no pixel distance can be
        // turned into millimetres.
        EXPECT_TRUE(DragUp(s, 60, 90, 35));
        EXPECT_FALSE(s.Dragging);
        EXPECT_DOUBLE_EQ(s.ImageOffsetX, 5.0);
        EXPECT_DOUBLE_EQ(s.ImageOffsetY, 6.0);
    }
}

} // namespace
} // namespace pix
