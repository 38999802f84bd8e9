// The graph's box as the scene holds it without the crosshair and the
// tooltip, kept beside the scene: motion alone copies the places of the old
// ones back from it and draws the new ones, instead of the series and grid
// under them. Every frame drawn into the scene copies its damage there
// before the pointer's parts go on top.
#pragma once
#include <vector>

#include "app/boxes.h"
#include "kelp/graph.h"

struct PointerUnderlay {
    Pixmap pixmap = 0;
    Window window = 0;
    Box box{0, 0, 0, 0};
    bool valid = false;
};

// The underlay for the graph's box, made anew for a new size; none without
// a graph or a scene to draw into.
PointerUnderlay* underlay_for(const XGraph* graph, Drawable target);

// The damage within the graph's box, from the scene to the underlay or back.
void copy_underlay(const PointerUnderlay& u, const std::vector<Box>& damage, Drawable scene, bool to_scene);
