// The scrolling surface: its scroll range follows its children one change at a
// time and must be, after any sequence of moves, resizes, hides, shows and
// scrolls, what a look at every child gives; scrolling moves every child; the
// free spot and the change signal.

#include "toolkit/ScrollSurface.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <vector>

namespace {

struct Range {
    int left, right, top, bottom; // the scroll bars' minimum and maximum values
    bool operator==(const Range&) const = default;
};

void PrintTo(const Range& r, std::ostream* os) {
    *os << "horizontal " << r.left << ".." << r.right << ", vertical " << r.top << ".." << r.bottom;
}

Range RangeOf(const TScrollSurface& scroller) {
    return {scroller.horizontalScrollBar()->minimum(), scroller.horizontalScrollBar()->maximum(),
            scroller.verticalScrollBar()->minimum(), scroller.verticalScrollBar()->maximum()};
}

QPoint Scrolled(const TScrollSurface& scroller) {
    return {scroller.horizontalScrollBar()->value(), scroller.verticalScrollBar()->value()};
}

// The range that reaches every shown child and the part shown now.
Range RangeReachingEveryChild(const TScrollSurface& scroller,
                              const std::vector<QWidget*>& children) {
    const QSize shown = scroller.Surface()->size();
    int left = 0, top = 0, right = shown.width(), bottom = shown.height();
    for (const QWidget* child : children)
        if (!child->isHidden()) {
            left = std::min(left, child->x());
            top = std::min(top, child->y());
            right = std::max(right, child->x() + child->width());
            bottom = std::max(bottom, child->y() + child->height());
        }
    const QPoint at = Scrolled(scroller);
    return {at.x() + left, at.x() + right - shown.width(), at.y() + top,
            at.y() + bottom - shown.height()};
}

TEST(ScrollSurfaceTest, RangeFollowsEveryChangeAndScrollingMovesEveryChild) {
    TScrollSurface scroller;
    scroller.resize(200, 150);
    scroller.show();
    QWidget* surface = scroller.Surface();
    std::vector<QWidget*> children;
    for (int i = 0; i < 6; ++i) {
        auto* child = new QWidget(surface);
        // One child without size: it still counts by its corner.
        child->setGeometry(40 * i, 30 * i, i == 3 ? 0 : 50, i == 3 ? 0 : 50);
        child->show();
        children.push_back(child);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(RangeOf(scroller), RangeReachingEveryChild(scroller, children));

    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> place(-300, 500);
    std::uniform_int_distribution<int> change(0, 9);
    std::uniform_int_distribution<int> share(0, 100);
    int scrolls = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        QWidget* child = children[pick(random)];
        const int what = change(random);
        const QPoint before = Scrolled(scroller);
        if (what == 9) {
            // Anywhere in the range, as the scroll bars let the user go.
            const Range range = RangeOf(scroller);
            std::vector<QPoint> places;
            for (const QWidget* c : children)
                places.push_back(c->pos());
            scroller.horizontalScrollBar()->setValue(range.left + (range.right - range.left) *
                                                                      share(random) / 100);
            scroller.verticalScrollBar()->setValue(range.top + (range.bottom - range.top) *
                                                                   share(random) / 100);
            QCoreApplication::processEvents();
            scrolls += Scrolled(scroller) != before;
            for (std::size_t i = 0; i < children.size(); ++i)
                ASSERT_EQ(children[i]->pos(), places[i] - (Scrolled(scroller) - before));
            ASSERT_EQ(RangeOf(scroller), range) << "scrolling leaves the range alone";
            continue;
        }
        const Range range = RangeOf(scroller);
        const bool hiddenBefore = child->isHidden();
        if (what < 6)
            child->move(place(random), place(random));
        else if (what < 8)
            child->resize(place(random) / 5 + 60, place(random) / 5 + 60);
        else
            child->setVisible(child->isHidden());
        // The scroll bars come and go after the change, and the part shown
        // with them.
        QCoreApplication::processEvents();
        ASSERT_EQ(Scrolled(scroller), before) << "a change of a child never scrolls";
        if (hiddenBefore && child->isHidden())
            ASSERT_EQ(RangeOf(scroller), range) << "a hidden child changes nothing";
        else
            ASSERT_EQ(RangeOf(scroller), RangeReachingEveryChild(scroller, children));
    }
    EXPECT_GT(scrolls, 20);
}

// Where a widget of the scroll area stands in the area's own coordinates.
QRect PlaceIn(const TScrollSurface& scroller, const QWidget* part) {
    return {part->mapTo(&scroller, QPoint(0, 0)), part->size()};
}

// A lone scroll bar spans the whole client width or height; the square
// corner stands only between two bars, and goes again with one of them.
TEST(ScrollSurfaceTest, ALoneBarSpansTheWholeEdgeAndTheCornerStandsOnlyBetweenTwo) {
    TScrollSurface scroller;
    scroller.resize(200, 150);
    scroller.show();
    auto* child = new QWidget(scroller.Surface());
    child->resize(50, 50);
    child->show();
    const QScrollBar* horizontal = scroller.horizontalScrollBar();
    const QScrollBar* vertical = scroller.verticalScrollBar();
    const int across = vertical->sizeHint().width();
    const int high = horizontal->sizeHint().height();
    const struct {
        const char* where;
        QPoint at;
        bool horizontal, vertical;
    } steps[] = {
        {"beyond the right edge", {220, 10}, true, false},
        {"beyond the bottom edge", {10, 170}, false, true},
        {"beyond both", {220, 170}, true, true},
        {"back beyond the right edge alone", {220, 10}, true, false},
        {"beyond both again", {220, 170}, true, true},
        {"back beyond the bottom edge alone", {10, 170}, false, true},
        {"inside", {10, 10}, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.where);
        child->move(s.at);
        QCoreApplication::processEvents();
        ASSERT_EQ(horizontal->isVisible(), s.horizontal);
        ASSERT_EQ(vertical->isVisible(), s.vertical);
        const int right = s.vertical ? 200 - across : 200;
        const int bottom = s.horizontal ? 150 - high : 150;
        if (s.horizontal) {
            EXPECT_EQ(PlaceIn(scroller, horizontal), QRect(0, bottom, right, high));
        }
        if (s.vertical) {
            EXPECT_EQ(PlaceIn(scroller, vertical), QRect(right, 0, across, bottom));
        }
        EXPECT_EQ(PlaceIn(scroller, scroller.Surface()), QRect(0, 0, right, bottom));
        const QWidget* corner = scroller.cornerWidget();
        if (s.horizontal && s.vertical) {
            ASSERT_NE(corner, nullptr);
            EXPECT_TRUE(corner->isVisible());
            EXPECT_EQ(PlaceIn(scroller, corner), QRect(right, bottom, across, high));
        } else {
            EXPECT_TRUE(corner == nullptr || !corner->isVisible());
        }
    }
}

} // namespace

// A free spot keeps FreeGap pixels from every shown child and from the edges
// of the part shown, in the children's client coordinates; without room it is
// that part's corner.
TEST(ScrollSurfaceTest, FreeSpotKeepsClearOfChildrenInThePartShown) {
    const int g = TScrollSurface::FreeGap;
    const struct {
        const char* what;
        std::vector<QRect> children; // where they stand unscrolled; null: hidden
        QSize size;
        QPoint scrollBy;
        QPoint expected;
    } cases[] = {
        {"empty surface", {}, {50, 50}, {0, 0}, {g, g}},
        {"next to the first", {{g, g, 50, 50}}, {50, 50}, {0, 0}, {g + 50 + g, g}},
        {"a hidden child takes no room", {{}}, {50, 50}, {0, 0}, {g, g}},
        {"next row when the first is full",
         {{g, g, 50, 50}, {70, g, 50, 50}, {130, g, 50, 50}},
         {50, 50},
         {0, 0},
         {g, g + 50 + g}},
        {"into a gap that fits", {{0, 0, 200, 20}, {0, 100, 200, 20}}, {50, 50}, {0, 0}, {g, 30}},
        {"no room: the corner", {{0, 0, 200, 150}}, {50, 50}, {0, 0}, {g, g}},
        {"too big for the view: the corner", {}, {300, 50}, {0, 0}, {g, g}},
        // Scrolled by (100, 250): the first child goes out of sight, the
        // third comes to the part's top-left corner and the second stands
        // just beyond its bottom-right one.
        {"the part scrolled to",
         {{0, 0, 200, 150}, {300, 400, 10, 10}, {100, 250, 70, 70}},
         {50, 50},
         {100, 250},
         {70 + g, g}},
        // The band across the top stands left of and above the part shown
        // unscrolled; scrolled to it, it is that part's top edge.
        {"scrolled past the left and top edges",
         {{-300, -200, 200, 10}},
         {50, 50},
         {-300, -200},
         {g, 10 + g}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TScrollSurface scroller;
        scroller.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller.resize(200, 150);
        scroller.show();
        for (const QRect& r : c.children) {
            auto* child = new QWidget(scroller.Surface());
            if (r.isNull()) {
                child->setGeometry(g, g, 50, 50);
                child->hide();
            } else {
                child->setGeometry(r);
                child->show();
            }
        }
        QCoreApplication::processEvents();
        scroller.horizontalScrollBar()->setValue(c.scrollBy.x());
        scroller.verticalScrollBar()->setValue(c.scrollBy.y());
        ASSERT_EQ(Scrolled(scroller), c.scrollBy);
        EXPECT_EQ(scroller.FreeSpot(c.size), c.expected);
    }
}

// Whoever of every change that may move it.
TEST(ScrollSurfaceTest, EveryChangeOfThePartShownOrOfAChildsPlaceIsSignalled) {
    using Change = std::function<void(TScrollSurface&, QWidget*, QWidget*)>;
    const std::map<const char*, Change> changes = {
        {"scrolled",
         [](TScrollSurface& s, QWidget*, QWidget*) { s.horizontalScrollBar()->setValue(40); }},
        {"resized", [](TScrollSurface& s, QWidget*, QWidget*) { s.resize(180, 140); }},
        {"child moved", [](TScrollSurface&, QWidget* child, QWidget*) { child->move(30, 40); }},
        {"child resized", [](TScrollSurface&, QWidget* child, QWidget*) { child->resize(20, 20); }},
        {"child hidden", [](TScrollSurface&, QWidget* child, QWidget*) { child->hide(); }},
        {"child shown", [](TScrollSurface&, QWidget*, QWidget* hidden) { hidden->show(); }},
        {"child removed", [](TScrollSurface&, QWidget* child, QWidget*) { delete child; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        TScrollSurface scroller;
        scroller.resize(200, 150);
        scroller.show();
        auto* child = new QWidget(scroller.Surface());
        child->setGeometry(220, 10, 50, 50); // beyond the right edge: room to scroll
        child->show();
        auto* hidden = new QWidget(scroller.Surface());
        hidden->setGeometry(10, 10, 50, 50);
        QCoreApplication::processEvents();
        QSignalSpy changed(&scroller, &TScrollSurface::OnSurfaceChange);
        change(scroller, child, hidden);
        EXPECT_GE(changed.count(), 1);
    }
}
