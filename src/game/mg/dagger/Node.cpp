/*
 * Searches the marker graph around busy nodes and reads the route from links left on the nodes.
 */
#include "mg/dagger/Node.h"

void Node::findPath(const Node* target, std::vector<Node*>& path, std::set<const Node*>& entered) {
    if (!entered.insert(this).second) return;
    // The walk back ends at a null toucher, so the start must have none beforehand.
    if (this == target && path.empty())
        for (Node* n = this; n; n = n->toucher) path.push_back(n);
    for (Node* next : neighbours) {
        if (next->busy || entered.count(next)) continue;
        next->toucher = this;
        next->findPath(target, path, entered);
    }
}
