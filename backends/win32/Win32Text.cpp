/*
 * Converts text between UTF-8 and UTF-16 and words Windows errors as exceptions. Each conversion
 * asks Windows for the length first, then fills a string of exactly that size. Error text passes
 * through the same conversion on its way into an Exception.
 */
#include "backends/win32/Win32Text.h"

#include <climits>

#include "desktop/Exception.h"

namespace win32_backend {

namespace {

int CheckedLength(std::size_t length) {
  // The conversion functions take an int, where a negative length would mean null-terminated text.
  if (length > INT_MAX)
    throw Exception("A text of " + std::to_string(length) + " bytes is too long for Windows.");
  return static_cast<int>(length);
}

std::wstring Widen(std::string_view utf8, DWORD flags) {
  // Windows fails on a length of 0, which would be reported below as invalid UTF-8.
  if (utf8.empty())
    return {};
  const int length = CheckedLength(utf8.size());
  const int wide_length = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
  if (wide_length == 0) {
    throw Exception("The text \"" + std::string(utf8) +
                    "\" is not valid UTF-8; correct it where it was written.");
  }
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, wide.data(), wide_length);
  return wide;
}

}  // namespace

std::wstring Utf16(std::string_view utf8) {
  return Widen(utf8, MB_ERR_INVALID_CHARS);
}

std::wstring Utf16Lenient(std::string_view utf8) {
  return Widen(utf8, 0);
}

std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty())
    return {};
  const int length = CheckedLength(utf16.size());
  const int narrow_length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(narrow_length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), narrow_length, nullptr,
                      nullptr);
  return narrow;
}

std::string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER Windows stores a new buffer's address through the cast pointer, to be
  // released with LocalFree.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  // "Access is denied.\r\n" becomes "Access is denied", so the error number can follow.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty())
    return "Windows error " + std::to_string(error);
  return Utf8(text) + " (Windows error " + std::to_string(error) + ")";
}

void ThrowLastError(const std::string& what) {
  // Read first, because the calls that build the message can overwrite the thread's last error.
  const DWORD error = GetLastError();
  throw Exception(what + ": " + SystemErrorText(error) + ".");
}

}  // namespace win32_backend
