#include "graph/call_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CCallMap::Init() {
    if (!nodes.empty()) return;
    nodes.assign(kCapacity, Node{});
    links.assign(kCapacity, Link{});
}

void CCallMap::AddLink(int from, int to, int callId, int voiceId) {
    if (linkCount >= static_cast<int>(links.size())) return;
    links[static_cast<std::size_t>(linkCount++)] = Link{from, to, callId, voiceId};
    AddId(from);
    AddId(to);
    Layout();
}

void CCallMap::AddId(int id) {
    const auto begin = nodes.begin();
    const auto end = begin + nodeCount;
    const auto at = std::lower_bound(begin, end, id, [](const Node& n, int v) { return n.id < v; });
    if (at != end && at->id == id) return;
    if (nodeCount >= static_cast<int>(nodes.size())) return;
    // The later ids move up by one; the positions follow at the next Layout.
    std::move_backward(at, end, end + 1);
    *at = Node{0, 0, id};
    ++nodeCount;
}

void CCallMap::Layout() {
    const int n = nodeCount;
    if (n <= 0) return;
    const int hw = width / 2;
    const int hh = height / 2;
    for (int j = 0; j < n; ++j) {
        const double angle = 2.0 * std::numbers::pi * j / n;
        Node& node = nodes[static_cast<std::size_t>(j)];
        // Truncated toward zero: cos(3 pi / 2) is a tiny negative number, so that node lands one
        // pixel left of the centre line.
        node.x = static_cast<int>(left + hw + hw * std::cos(angle));
        node.y = static_cast<int>(top + hh + hh * std::sin(angle));
    }
}

const CCallMap::Node* CCallMap::FindNode(int id) const {
    const auto begin = nodes.begin();
    const auto end = begin + nodeCount;
    const auto at = std::lower_bound(begin, end, id, [](const Node& n, int v) { return n.id < v; });
    return at != end && at->id == id ? &*at : nullptr;
}
