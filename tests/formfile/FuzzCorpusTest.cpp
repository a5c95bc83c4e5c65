#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "app/Unit1.h"
#include "desktop/Exception.h"
#include "formfile/BmpReader.h"
#include "formfile/FormParser.h"
#include "fuzz/FormLoadInput.h"

// The committed seeds of the fuzz targets. Fuzzing starts from them, and a seed that no longer
// does what its name says, as every valid one did once a button was added to the definition,
// would start it from the wrong place without anyone noticing.

namespace {

const std::filesystem::path kSources = MIRROR_GRAY_SOURCE_DIR;
const std::filesystem::path kCorpus = kSources / "fuzz" / "corpus";
constexpr std::string_view kRegenerate = "; run tools/make-fuzz-corpus.py and commit its seeds";

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::byte> AsBytes(std::string_view text) {
  return std::as_bytes(std::span(text));
}

void ReadBmp(std::string_view seed) {
  TBitmap bitmap;
  LoadBitmapFromBmp(bitmap, AsBytes(seed));
}

void ParseText(std::string_view seed) {
  ParseFormText(seed);
}

// As fuzz_form_load reads it, with the bitmap that it compiles in.
void LoadIntoTheProgramsForm(std::string_view seed) {
  static const std::string built_in = Contents(kCorpus / "fuzz_bmp" / "valid-24-7x5-padded.bmp");
  TForm1 form(nullptr);
  LoadFormLoadInput(form, seed, AsBytes(built_in));
}

struct FuzzTarget {
  const char* name;
  void (*read)(std::string_view seed);
};

constexpr FuzzTarget kTargets[] = {
    {"fuzz_bmp", ReadBmp},
    {"fuzz_form_text", ParseText},
    {"fuzz_form_load", LoadIntoTheProgramsForm},
};

// Why the target refuses the seed, or nothing when it reads it.
std::string RefusalOf(const FuzzTarget& target, const std::filesystem::path& seed) {
  try {
    target.read(Contents(seed));
  } catch (const Exception& error) {
    return error.Message();
  }
  return {};
}

TEST(FuzzCorpusTest, EverySeedIsReadOrRefusedAsItsNameSays) {
  for (const FuzzTarget& target : kTargets) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus / target.name)) {
      ++seeds;
      const std::string name = entry.path().filename().string();
      const std::string refusal = RefusalOf(target, entry.path());
      if (name.starts_with("broken-")) {
        EXPECT_NE(refusal, "") << target.name << " reads " << name << kRegenerate;
      } else {
        EXPECT_EQ(refusal, "") << target.name << " refuses " << name << kRegenerate;
      }
    }
    EXPECT_GT(seeds, 0) << target.name;
  }
}

// The seeds that carry the shipped definition or picture: the copies of each, and every input of
// fuzz_form_load that brings a picture of its own after the definition.
TEST(FuzzCorpusTest, TheSeedsCarryTheShippedDefinitionAndPicture) {
  const std::string definition = Contents(kSources / "app" / "resources" / "Unit1.form");
  const std::string picture = Contents(kSources / "app" / "resources" / "picture.bmp");
  ASSERT_FALSE(definition.empty());
  ASSERT_FALSE(picture.empty());

  // Compared as a whole: the picture's bytes would say nothing in a message.
  EXPECT_TRUE(Contents(kCorpus / "fuzz_bmp" / "picture.bmp") == picture)
      << "fuzz_bmp/picture.bmp is not the shipped picture" << kRegenerate;
  for (const char* target : {"fuzz_form_text", "fuzz_form_load"})
    EXPECT_EQ(Contents(kCorpus / target / "Unit1.form"), definition) << target << kRegenerate;
  int with_a_picture = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus / "fuzz_form_load")) {
    const std::string seed = Contents(entry.path());
    const std::size_t split = seed.find(kPictureSeparator);
    if (split == std::string::npos)
      continue;
    ++with_a_picture;
    EXPECT_EQ(seed.substr(0, split), definition) << entry.path().filename() << kRegenerate;
  }
  EXPECT_GT(with_a_picture, 0) << "no seed of fuzz_form_load brings a picture" << kRegenerate;
}

}  // namespace
