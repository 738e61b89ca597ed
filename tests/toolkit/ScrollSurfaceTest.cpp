// The scrolling surface's extent follows its children one change at a time;
// after any sequence of moves, resizes, hides and shows it must be what a look
// at every child gives.

#include "toolkit/ScrollSurface.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

QSize ExtentOfChildren(const std::vector<QWidget*>& children) {
    int right = 0;
    int bottom = 0;
    for (const QWidget* child : children)
        if (!child->isHidden()) {
            right = std::max(right, child->x() + child->width());
            bottom = std::max(bottom, child->y() + child->height());
        }
    return {right, bottom};
}

TEST(ScrollSurfaceTest, ExtentFollowsEveryChangeOfAnyChild) {
    TScrollSurface scroller;
    scroller.resize(200, 150);
    scroller.show();
    QWidget* surface = scroller.Surface();
    std::vector<QWidget*> children;
    for (int i = 0; i < 6; ++i) {
        auto* child = new QWidget(surface);
        // One child without size: it still sets the extent by its corner.
        child->setGeometry(40 * i, 30 * i, i == 3 ? 0 : 50, i == 3 ? 0 : 50);
        child->show();
        children.push_back(child);
    }
    ASSERT_EQ(surface->minimumSize(), ExtentOfChildren(children));

    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> place(-50, 500);
    std::uniform_int_distribution<int> change(0, 9);
    for (int step = 0; step < 400; ++step) {
        QWidget* child = children[pick(random)];
        const int what = change(random);
        if (what < 6)
            child->move(place(random), place(random));
        else if (what < 8)
            child->resize(place(random) / 5 + 10, place(random) / 5 + 10);
        else
            child->setVisible(child->isHidden());
        ASSERT_EQ(surface->minimumSize(), ExtentOfChildren(children)) << "after step " << step;
    }
}

} // namespace

// A free spot keeps FreeGap pixels from every shown child and from the edges
// of the part the viewport shows; without room it is that part's corner.
TEST(ScrollSurfaceTest, FreeSpotKeepsClearOfChildrenInTheVisiblePart) {
    const int g = TScrollSurface::FreeGap;
    const struct {
        const char* what;
        std::vector<QRect> children; // a null rect stands for a hidden child
        QSize size;
        QPoint scrolledTo;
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
        {"the part scrolled to",
         {{0, 0, 200, 150}, {300, 400, 10, 10}},
         {50, 50},
         {100, 250},
         {100 + g, 250 + g}},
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
        scroller.horizontalScrollBar()->setValue(c.scrolledTo.x());
        scroller.verticalScrollBar()->setValue(c.scrolledTo.y());
        ASSERT_EQ(-scroller.Surface()->pos(), c.scrolledTo);
        EXPECT_EQ(scroller.FreeSpot(c.size), c.expected);
    }
}
