#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// How the reader's messages name what they are about.

// A name, a number or a string as a message shows it: whole when short, else its first 24
// bytes and "...", so that a message stays short whatever the definition holds. The cut falls
// between characters, so that a message of UTF-8 names stays UTF-8.
inline std::string Abbreviated(std::string_view text) {
  constexpr std::size_t kShown = 24;
  if (text.size() <= kShown)
    return std::string(text);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  std::string shown(text.substr(0, cut));
  shown += "...";
  return shown;
}

// A name as the messages quote it: 'Button1'. Built by appending: g++ 12 takes
// `"'" + std::string(name)` for an overlapping copy.
inline std::string Quoted(std::string_view name) {
  std::string quoted = "'";
  quoted += Abbreviated(name);
  quoted += '\'';
  return quoted;
}

// The names of a table's entries as a message lists them: "a, b, c".
template <class Entry>
std::string NamesOf(std::span<const Entry> entries) {
  std::string names;
  for (const Entry& entry : entries)
    names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}
