/*
 * Turns a window size into the bar's rectangles, maps frames to x on the track and back, and lists
 * the coloured shapes to fill. Every size scales by unit, one for each 400 rows of window height.
 * The layout has to come from the same width and height that the shapes are drawn into.
 */
#include "window/seek_bar.h"

#include <algorithm>

namespace host {

namespace {

constexpr uint32_t kStripColour = 0x000000B0;
constexpr uint32_t kTrackColour = 0x606060FF;
constexpr uint32_t kPlayedColour = 0xC0C0C0FF;
constexpr uint32_t kSceneColour = 0xFFB000FF;
constexpr uint32_t kPictureColour = 0x40C0FFFF;
constexpr uint32_t kPositionColour = 0xFFFFFFFF;

} // namespace

SeekBarLayout seekBarLayout(int windowW, int windowH) {
    // For a 1080-row window the unit is 2: a 56-pixel strip and an 8-pixel track.
    const int unit = std::max(1, windowH / 400);
    const int stripH = std::min(28 * unit, windowH);
    const PixelRect strip{0, windowH - stripH, windowW, stripH};
    const int margin = std::min(16 * unit, windowW / 4);
    const PixelRect track{margin, strip.y + (stripH - 4 * unit) / 2,
                          std::max(1, windowW - 2 * margin), 4 * unit};
    return {strip, track, unit};
}

int xOfFrame(const PixelRect& track, uint64_t frame, uint64_t lastFrame) {
    if (lastFrame <= 1 || frame <= 1) return track.x;
    const uint64_t f = std::min(frame, lastFrame) - 1;
    const uint64_t span = lastFrame - 1;
    // Frame 1 falls on track.x and the last frame on its final pixel; with w 101 and last 201,
    // frame 101 gives (100 * 100 + 100) / 200 = 50.
    return track.x + static_cast<int>((f * uint64_t(track.w - 1) + span / 2) / span);
}

uint64_t frameAtX(const PixelRect& track, int x, uint64_t lastFrame) {
    if (lastFrame <= 1 || track.w <= 1) return 1;
    const int along = std::clamp(x - track.x, 0, track.w - 1);
    const uint64_t span = uint64_t(track.w - 1);
    // The nearest frame, so that a frame's own x leads back to it.
    return 1 + (uint64_t(along) * (lastFrame - 1) + span / 2) / span;
}

std::vector<BarShape> seekBarShapes(const SeekBarLayout& l, const runner::ShowMarks& marks,
                                    uint64_t frame) {
    const PixelRect& t = l.track;
    const int u = l.unit;
    const int at = xOfFrame(t, frame, marks.lastFrame);
    std::vector<BarShape> shapes;
    shapes.push_back({l.strip, kStripColour});
    shapes.push_back({t, kTrackColour});
    // The width is at - t.x + 1, so at frame 1 one pixel shows as played.
    shapes.push_back({{t.x, t.y, at - t.x + 1, t.h}, kPlayedColour});
    // A sceneChange of 0 means there is none to mark.
    if (marks.sceneChange > 0)
        shapes.push_back({{xOfFrame(t, marks.sceneChange, marks.lastFrame) - u, t.y - 6 * u, 3 * u,
                           t.h + 12 * u},
                          kSceneColour});
    for (const uint64_t picture : marks.pictures)
        shapes.push_back({{xOfFrame(t, picture, marks.lastFrame), t.y - 4 * u, 2 * u, t.h + 8 * u},
                          kPictureColour});
    // Five units wide and centred on at, and last in the list so that it is drawn over the marks.
    shapes.push_back({{at - 2 * u, t.y - 8 * u, 5 * u, t.h + 16 * u}, kPositionColour});
    return shapes;
}

} // namespace host
