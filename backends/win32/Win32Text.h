#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace win32_backend {

// The model speaks UTF-8, Windows' W functions speak UTF-16.

// Raises an Exception for text that is not valid UTF-8.
std::wstring Utf16(std::string_view utf8);
// Puts U+FFFD in place of what is not valid UTF-8, for text that must be shown whatever it holds.
std::wstring Utf16Lenient(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// Windows' own words for an error code, without the final full stop.
std::string SystemErrorText(DWORD error);

// Raises an Exception telling that `what` failed, and why in Windows' words.
[[noreturn]] void ThrowLastError(const std::string& what);

}  // namespace win32_backend
