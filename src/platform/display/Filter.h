#pragma once
// A filter on a display object (blur, glow, drop shadow...). The renderer provides
// the concrete kinds; the display tree only holds and releases them.
namespace platform {

class Filter {
public:
    virtual ~Filter() = default;
    // Releases GPU resources; the filter may be used again afterwards (it rebuilds them).
    virtual void dispose() {}
};

}  // namespace platform
