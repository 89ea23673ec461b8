// The error box's texts and its display on the host.
#include "platform/error_box.h"

#include "host/host.h"

#include <stdexcept>

// Each byte becomes one UTF-16 unit of the same value, so 0xE9 maps to U+00E9 and multi-byte UTF-8
// sequences stay separate units. A null pointer gives an empty string.
std::u16string WidenBytes(const char* text)
{
    std::u16string wide;
    if (!text) return wide;
    for (const char* p = text; *p; ++p) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return wide;
}

std::u16string ErrorBoxText(std::exception_ptr error)
{
    // A null exception pointer also gets the general text.
    if (!error) return kUnknownErrorText;
    try {
        std::rethrow_exception(error);
    } catch (const std::logic_error& e) {
        return WidenBytes(e.what());
    } catch (const char* text) { // a thrown char* too
        return WidenBytes(text);
    } catch (...) {
        return kUnknownErrorText;
    }
}

void ShowErrorBox(host::Host& host, std::exception_ptr error)
{
    host.ShowMessageBox(ErrorBoxText(error), kErrorCaption, host::MB_ICONERROR);
}
