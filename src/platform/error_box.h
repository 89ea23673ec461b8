// The entry point's error box: which exceptions show their own text and which the general one.
#pragma once

#include "base/product.h"

#include <exception>
#include <string>

namespace host {
class Host;
}

// The box is captioned with the maker's name.
inline constexpr const auto& kErrorCaption = kMakerName;
inline constexpr char16_t kUnknownErrorText[] = u"Not enough memory or unknown error!";

// Logic errors (and everything derived from std::logic_error) and thrown C strings give their own
// text; every other exception, the runtime-error family included, the general text.
std::u16string ErrorBoxText(std::exception_ptr error);
// The text widened byte by byte, as the device shows narrow texts.
std::u16string WidenBytes(const char* text);
// Shows the box for the exception on the host.
void ShowErrorBox(host::Host& host, std::exception_ptr error);
