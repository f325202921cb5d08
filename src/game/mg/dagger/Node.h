#pragma once
// One marker of the dagger's paths: a junction the balls roll through, or a stopping
// place they rest on.
#include <set>
#include <string>
#include <vector>

class Node {
public:
    // Depth-first from this node: writes the first way found to `target` (target first,
    // back to the start) into `path` and visits the rest of what it reaches unchanged.
    void findPath(const Node* target, std::vector<Node*>& path, std::set<const Node*>& entered);

    double x = 0, y = 0;
    double r = 0;
    bool open = false;
    bool busy = false;
    bool isPlace = false;
    std::string nodeColor;
    std::vector<Node*> neighbours;
    Node* toucher = nullptr;
};
