#pragma once

namespace platform {

// How a display object's pixels combine with what lies under them. Auto takes the
// parent's mode (normal at the top of the tree).
enum class BlendMode { Auto, Normal, Add, Multiply, Screen, None };

}  // namespace platform
