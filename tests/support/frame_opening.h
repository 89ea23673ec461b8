// How long a screen's frame takes to open: it grows by a tenth of its width each paint.
#pragma once

namespace test_support {

// Frames enough for any frame to stand open whole.
inline constexpr int kFramesToOpen = 12;

} // namespace test_support
