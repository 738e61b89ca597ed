// The scrolling surface's extent follows its children one change at a time;
// after any sequence of moves, resizes, hides and shows it must be what a look
// at every child gives.

#include "toolkit/ScrollSurface.h"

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
