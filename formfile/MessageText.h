#pragma once

#include <span>
#include <string>
#include <string_view>

// How the reader's messages name what they are about.

// A name as the messages quote it: 'Button1'. Built by appending: g++ 12 takes
// `"'" + std::string(name)` for an overlapping copy.
inline std::string Quoted(std::string_view name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '\'';
  quoted += name;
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
