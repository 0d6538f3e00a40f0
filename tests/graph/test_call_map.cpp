// The call map: ascending unique ids, links that bring their ids as nodes, the capacities, and the
// positions on the ellipse.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "graph/call_map.h"

namespace {

CCallMap Ready() {
    CCallMap map;
    map.Init();
    return map;
}

std::vector<int> Ids(const CCallMap& map) {
    std::vector<int> ids;
    for (int i = 0; i < map.nodeCount; ++i) ids.push_back(map.nodes[static_cast<std::size_t>(i)].id);
    return ids;
}

std::vector<std::pair<int, int>> Positions(const CCallMap& map) {
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < map.nodeCount; ++i)
        at.emplace_back(map.nodes[static_cast<std::size_t>(i)].x, map.nodes[static_cast<std::size_t>(i)].y);
    return at;
}

}  // namespace

TEST(CallMap, IdsStayAscendingAndUnique) {
    const struct {
        std::vector<int> added;
        std::vector<int> ids;
    } cases[] = {
        {{5, 3, 9, 3}, {3, 5, 9}},
        {{1, 2, 3}, {1, 2, 3}},
        {{3, 2, 1}, {1, 2, 3}},
        {{7, 7, 7}, {7}},
        {{0, -1, 16777215, -400, 0}, {-400, -1, 0, 16777215}},
        {{10, 30, 20, 40, 25, 10}, {10, 20, 25, 30, 40}},
    };
    for (const auto& c : cases) {
        CCallMap map = Ready();
        for (int id : c.added) map.AddId(id);
        EXPECT_EQ(Ids(map), c.ids);
    }
}

TEST(CallMap, ALinkBringsBothIdsAsNodesAndLaysThemOut) {
    CCallMap map = Ready();
    map.AddLink(2002, 1001, 500, 3);
    ASSERT_EQ(map.linkCount, 1);
    EXPECT_EQ(map.links[0].from, 2002);
    EXPECT_EQ(map.links[0].to, 1001);
    EXPECT_EQ(map.links[0].callId, 500);
    EXPECT_EQ(map.links[0].voiceId, 3);
    EXPECT_EQ(Ids(map), (std::vector<int>{1001, 2002}));
    // Two nodes in the 200 x 200 box: angle 0 and pi.
    EXPECT_EQ(Positions(map), (std::vector<std::pair<int, int>>{{200, 100}, {0, 100}}));
    // A call between known parties adds a link and no node.
    map.AddLink(1001, 2002, 0, 0);
    EXPECT_EQ(map.linkCount, 2);
    EXPECT_EQ(map.nodeCount, 2);
    ASSERT_NE(map.FindNode(2002), nullptr);
    EXPECT_EQ(map.FindNode(2002)->x, 0);
    EXPECT_EQ(map.FindNode(77), nullptr);
}

TEST(CallMap, LayoutOnTheEllipse) {
    const struct {
        int left, top, width, height, count;
        std::vector<std::pair<int, int>> at;
    } cases[] = {
        // One node sits at the right end: (left + width, top + height / 2).
        {0, 0, 200, 200, 1, {{200, 100}}},
        {75, 75, 200, 120, 1, {{275, 135}}},
        // cos(3 pi / 2) is a tiny negative number, and the sum is truncated: 99, not 100.
        {0, 0, 200, 200, 4, {{200, 100}, {100, 200}, {0, 100}, {99, 0}}},
        // Odd sizes lose their last pixel to the integer halves.
        {10, 20, 201, 101, 2, {{210, 70}, {10, 70}}},
    };
    for (const auto& c : cases) {
        CCallMap map = Ready();
        map.left = c.left;
        map.top = c.top;
        map.width = c.width;
        map.height = c.height;
        for (int id = 1; id <= c.count; ++id) map.AddId(id);
        map.Layout();
        EXPECT_EQ(Positions(map), c.at) << c.count << " in " << c.width << "x" << c.height;
    }
}

TEST(CallMap, ManyNodesRunClockwiseFromTheRight) {
    CCallMap map = Ready();
    for (int id = 0; id < 12; ++id) map.AddId(id * 10);
    map.Layout();
    for (int j = 0; j < 12; ++j) {
        const double a = 2.0 * std::numbers::pi * j / 12;
        const auto& n = map.nodes[static_cast<std::size_t>(j)];
        EXPECT_EQ(n.x, static_cast<int>(100 + 100 * std::cos(a))) << j;
        EXPECT_EQ(n.y, static_cast<int>(100 + 100 * std::sin(a))) << j;
    }
    // The quarter turn is below the centre (y grows downwards).
    EXPECT_EQ(map.nodes[3].y, 200);
}

TEST(CallMap, NothingIsAddedBeyondTheCapacities) {
    CCallMap map = Ready();
    for (int id = 0; id < CCallMap::kCapacity; ++id) map.AddId(id * 2);
    ASSERT_EQ(map.nodeCount, CCallMap::kCapacity);
    map.AddId(1);      // would go in the middle
    map.AddId(5000);   // would go at the end
    EXPECT_EQ(map.nodeCount, CCallMap::kCapacity);
    EXPECT_EQ(map.FindNode(1), nullptr);
    EXPECT_EQ(map.FindNode(5000), nullptr);
    EXPECT_EQ(map.nodes.back().id, 2 * (CCallMap::kCapacity - 1));

    CCallMap links = Ready();
    for (int k = 0; k < CCallMap::kCapacity; ++k) links.AddLink(1, 2, k, 0);
    ASSERT_EQ(links.linkCount, CCallMap::kCapacity);
    links.AddLink(3, 4, 7, 7);
    EXPECT_EQ(links.linkCount, CCallMap::kCapacity);
    EXPECT_EQ(links.links.back().callId, CCallMap::kCapacity - 1);
    EXPECT_EQ(links.nodeCount, 2);
}

TEST(CallMap, BeforeInitNothingIsAddedAndASecondInitKeepsTheMap) {
    CCallMap map;
    map.AddId(4);
    map.AddLink(1, 2, 0, 0);
    EXPECT_EQ(map.nodeCount, 0);
    EXPECT_EQ(map.linkCount, 0);
    map.Init();
    EXPECT_EQ(map.nodes.size(), static_cast<std::size_t>(CCallMap::kCapacity));
    EXPECT_EQ(map.links.size(), static_cast<std::size_t>(CCallMap::kCapacity));
    map.AddLink(1, 2, 0, 0);
    map.Init();
    EXPECT_EQ(map.linkCount, 1);
    EXPECT_EQ(Ids(map), (std::vector<int>{1, 2}));
}
