// CCallMap: who called whom in one mode. Every party id seen in a call list is a node on an
// ellipse, every call a link from the calling node to the called node. Nodes and links accumulate
// over the whole run up to their capacity; ids come from the air, so every write is bounded.
// User-interface thread only.
#pragma once

#include <vector>

class CCallMap {
public:
    static constexpr int kCapacity = 1000;  // nodes, and separately links

    struct Node {
        int x = 0;  // pixel position, set by Layout
        int y = 0;
        int id = 0;
    };
    struct Link {
        int from = 0;
        int to = 0;
        int callId = 0;   // TETRA: call identifier; otherwise 0
        int voiceId = 0;  // TETRA: usage marker; otherwise 0
    };

    // Allocates the node and link entries (zeroed); until then nothing can be added. A second call
    // keeps what the map holds.
    void Init();
    // Appends the link, adds both ids as nodes and lays the nodes out again. At the link capacity
    // nothing is added.
    void AddLink(int from, int to, int callId, int voiceId);
    // Inserts the id so that the ids stay ascending; an id already present, or one beyond the node
    // capacity, changes nothing. The positions are not recomputed.
    void AddId(int id);
    // Places node j of n (in id order) at angle 2 pi j / n on the ellipse inside the rectangle,
    // node 0 at its right end and the rest clockwise on the screen.
    void Layout();
    // The node with the id, or null.
    const Node* FindNode(int id) const;

    // The first nodeCount entries are in use, ids ascending; likewise linkCount links.
    std::vector<Node> nodes;
    int nodeCount = 0;
    std::vector<Link> links;
    int linkCount = 0;
    // The rectangle that holds the ellipse, pixels.
    int left = 0;
    int top = 0;
    int width = 200;
    int height = 200;
};
