/*
 * Keeps the four window frames from overlapping. PlaceBlock measures the frame of the shown window
 * and uses it for all four, BlockPlaces turns stored places and sizes into corners, and PlaceBlock
 * then moves the windows there. BlockPlaces touches no window, so it works on plain numbers.
 */
#include "app/WindowBlock.h"

#include "toolkit/Form.h"
#include "toolkit/platform/Platform.h"

#include <algorithm>

std::array<QPoint, 4> BlockPlaces(const std::array<TBlockWindow, 4>& windows) {
    const auto end = [&](TBlockCorner corner) {
        const TBlockWindow& window = windows[corner];
        // QRect's bottomRight is the last pixel inside, hence the added one: a frame 108 wide
        // stored at x 0 gives 107, and the next window may start at 108.
        return QRect(window.stored, window.client.grownBy(window.frame)).bottomRight() +
               QPoint(1, 1);
    };
    const int leftColumnEnd = std::max(end(bcTopLeft).x(), end(bcBottomLeft).x());
    const int upperRowEnd = std::max(end(bcTopLeft).y(), end(bcTopRight).y());
    const auto stored = [&](TBlockCorner corner) { return windows[corner].stored; };
    return {
        stored(bcTopLeft),
        QPoint(std::max(stored(bcTopRight).x(), leftColumnEnd), stored(bcTopRight).y()),
        QPoint(stored(bcBottomLeft).x(), std::max(stored(bcBottomLeft).y(), upperRowEnd)),
        QPoint(std::max(stored(bcBottomRight).x(), leftColumnEnd),
               std::max(stored(bcBottomRight).y(), upperRowEnd)),
    };
}

void PlaceBlock(const std::array<TForm*, 4>& windows) {
    TForm* shown = windows[bcTopLeft];
    const QMargins frame = WindowFrames({shown}).front();
    // A null frame leaves nothing to make room for, so no window is moved.
    if (frame.isNull())
        return;
    std::array<TBlockWindow, 4> block;
    for (size_t i = 0; i < windows.size(); ++i)
        block[i] = {QPoint(windows[i]->Left(), windows[i]->Top()), windows[i]->size(), frame};
    const std::array<QPoint, 4> places = BlockPlaces(block);
    // Where Qt's frame position and the frame drawn differ, each moves by
    // the difference so that its drawn frame stands at its place, the shown
    // one included.
    const QPoint offset = DrawnFrameOffset(shown);
    for (size_t i = 0; i < windows.size(); ++i) {
        const QPoint place = places[i] - offset;
        // With no offset, a window already visible stays put.
        if ((!windows[i]->isVisible() || !offset.isNull()) && windows[i]->pos() != place)
            windows[i]->move(place);
    }
}
