#pragma once

namespace quillrow {

// A button of the mouse pressed on the target or the scan.
enum class MouseButton { Left, Middle, Right };

} // namespace quillrow
