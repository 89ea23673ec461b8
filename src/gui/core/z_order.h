// Common window z-orders of the widget kinds; a smaller value lies in front.
#pragma once

namespace z_order {

// Full-screen back layers, the main window and the dialogs' dimming backdrop.
inline constexpr int kBackLayer = 30;
// Panels and labels.
inline constexpr int kPanel = 5;
// Native edit fields, in front of everything drawn.
inline constexpr int kNativeField = -30;

} // namespace z_order
