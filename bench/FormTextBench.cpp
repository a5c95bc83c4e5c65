#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "formfile/FormParser.h"

// What a definition's caption costs to read, per byte, in the script it is written in: the
// UTF-8 check must cost as little for Hangul as for ASCII.

namespace {

// A definition of at most `bytes` bytes whose one caption is `character` repeated.
std::string DefinitionWithCaption(std::string_view character, std::size_t bytes) {
  std::string text = "object A: T\n  Caption = '";
  constexpr std::string_view kEnd = "'\nend\n";
  text.reserve(bytes);
  while (text.size() + character.size() + kEnd.size() <= bytes)
    text += character;
  return text += kEnd;
}

void ReadCaption(benchmark::State& state, std::string_view character) {
  const std::string text =
      DefinitionWithCaption(character, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseFormText(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadCaption_Ascii(benchmark::State& state) {
  ReadCaption(state, "a");
}
void BM_ReadCaption_Hangul(benchmark::State& state) {
  ReadCaption(state, "\xEC\xA2\x8C");  // 좌
}

// 64 MiB is the largest definition the reader takes.
BENCHMARK(BM_ReadCaption_Ascii)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCaption_Hangul)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
