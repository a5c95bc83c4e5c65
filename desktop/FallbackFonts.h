#pragma once

#include <array>
#include <string_view>

// The font families that a form's text falls back on, in this order, where the form's own font
// is missing or has no Hangul: the first that the system has shows the Latin letters, and each
// Hangul letter comes from the first that has it, on Windows, macOS and iOS, Linux and Android in
// that order. The desktop faces leave this to their toolkits, which pick a font for each script
// themselves (Qt through fontconfig, Windows through its font links); the page and its own text
// name the families.
inline constexpr std::array<std::string_view, 6> kFallbackFonts = {
    "Tahoma",           "Malgun Gothic", "Apple SD Gothic Neo",
    "Noto Sans CJK KR", "Noto Sans KR",  "NanumGothic"};
