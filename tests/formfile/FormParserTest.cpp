/*
 * Feeds definition texts to ParseFormText and checks either the object tree it returns or the
 * EReadError message, which names the line at fault. One sample text serves the tests of values,
 * line ends and truncation, so a change to it reaches all three. The tests of limits build their
 * texts instead, one exactly at a limit and one just past it, to pin both sides of each boundary.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "desktop/EmbeddedResources.h"
#include "formfile/EReadError.h"
#include "formfile/FormParser.h"
#include "tests/formfile/BrokenInputs.h"
#include "tests/support/ThrowsMessage.h"

std::span<const EmbeddedFile> TestResourceFiles();

namespace {

// This helper and the three after it fill the one field their kind uses and leave the others zero
// or empty.
FormValue Integer(int value) {
  return {FormValueKind::kInteger, value, {}, {}};
}
FormValue String(std::string text) {
  return {FormValueKind::kString, 0, std::move(text), {}};
}
FormValue Identifier(std::string text) {
  return {FormValueKind::kIdentifier, 0, std::move(text), {}};
}
FormValue Set(std::vector<std::string> elements) {
  return {FormValueKind::kSet, 0, {}, std::move(elements)};
}

// Opens every object before closing one, so the object at depth n stands on line n: a depth of 2
// gives two "object" lines, then two "end" lines.
std::string Nested(int depth) {
  std::string text;
  for (int level = 0; level < depth; ++level)
    text += "object O: T\n";
  for (int level = 0; level < depth; ++level)
    text += "end\n";
  return text;
}

constexpr std::string_view kSample =
    "object Form1: TForm1\n"
    "  Left = 430\n"
    "  Font.Height = -11\n"
    "  Caption = 'It''s 좌우대칭'\n"
    "  Color = clBtnFace\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Hint = []\n"
    "\n"
    "  object Panel1: TPanel\n"
    "    Text = 'one ' +\n"
    "      'two'\n"
    "    object Button1: TButton\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST(FormParserTest, ReadsNestedObjectsAndEveryKindOfValueWithTheirLines) {
  FormObject button{"Button1", "TButton", 12, {}, {}};
  FormObject panel{"Panel1", "TPanel", 9, {{"Text", String("one two"), 10}}, {button}};
  const FormObject expected{"Form1",
                            "TForm1",
                            1,
                            {
                                {"Left", Integer(430), 2},
                                {"Font.Height", Integer(-11), 3},
                                {"Caption", String("It's 좌우대칭"), 4},
                                {"Color", Identifier("clBtnFace"), 5},
                                {"Font.Style", Set({"fsBold", "fsItalic"}), 6},
                                {"Hint", Set({}), 7},
                            },
                            {panel}};
  EXPECT_EQ(ParseFormText(kSample), expected);
}

TEST(FormParserTest, WindowsAndOldMacLineEndsAndAByteOrderMarkReadAlike) {
  for (const std::string_view line_end : {"\r\n", "\r"}) {
    std::string other = "\xEF\xBB\xBF";
    // Going byte by byte leaves the Korean caption whole, since no byte of a multi-byte UTF-8
    // character equals a line feed.
    for (char c : kSample)
      other += c == '\n' ? std::string(line_end) : std::string(1, c);
    EXPECT_EQ(ParseFormText(other), ParseFormText(kSample)) << other;
  }
}

// The list that the fuzzers' seeds come from too: words the lexer cannot read, strings that are
// not UTF-8, words out of place, and a few texts that read.
TEST(FormParserTest, EachListedTextIsReadOrReportedWithItsLine) {
  const EmbeddedResources resources(TestResourceFiles());
  const BrokenInputs inputs = ReadBrokenInputs(resources);
  // With an empty list the loop below would check nothing and still pass.
  ASSERT_FALSE(inputs.texts.empty());
  for (const ListedText& listed : inputs.texts) {
    if (listed.says) {
      EXPECT_THROW_MESSAGE(ParseFormText(listed.text), EReadError, *listed.says) << listed.text;
    } else {
      EXPECT_NO_THROW(ParseFormText(listed.text)) << listed.text;
    }
  }
}

TEST(FormParserTest, NestingIsLimitedSoThatNoInputCanExhaustTheStack) {
  EXPECT_NO_THROW(ParseFormText(Nested(kMaxFormNesting)));
  const std::string too_deep = "Line 33: objects are nested more than 32 levels deep";
  EXPECT_THROW_MESSAGE(ParseFormText(Nested(kMaxFormNesting + 1)), EReadError, too_deep);
  EXPECT_THROW_MESSAGE(ParseFormText(Nested(100000)), EReadError, too_deep);
}

std::string SetOf(std::size_t names) {
  std::string text = "object A: T\n  Style = [";
  for (std::size_t name = 0; name < names; ++name)
    text += name == 0 ? "a" : ", a";
  return text + "]\nend\n";
}

// A set has at most 256 members; a longer list is refused before it is kept.
TEST(FormParserTest, ASetListsAtMost256Names) {
  EXPECT_EQ(ParseFormText(SetOf(kMaxSetNames)).properties.at(0).value.elements.size(),
            kMaxSetNames);
  EXPECT_THROW_MESSAGE(ParseFormText(SetOf(kMaxSetNames + 1)), EReadError,
                       "Line 2: the set of 'Style' lists more than 256 names");
}

// A definition of `size` bytes that reads, all but its first line and end blanks.
std::string DefinitionOfSize(std::size_t size) {
  constexpr std::string_view kStart = "object A: T", kEnd = "\nend\n";
  std::string text(kStart);
  // The fixed parts take 16 bytes, so a size of 20 adds 4 blanks. A size below 16 would wrap
  // around to a huge unsigned count.
  text.append(size - kStart.size() - kEnd.size(), ' ');
  return text += kEnd;
}

TEST(FormParserTest, ADefinitionOfAtMost64MiBIsRead) {
  EXPECT_EQ(ParseFormText(DefinitionOfSize(kMaxFormTextBytes)).class_name, "T");
  EXPECT_THROW_MESSAGE(ParseFormText(DefinitionOfSize(kMaxFormTextBytes + 1)), EReadError,
                       "Line 1: the definition is larger than 64 MiB");
}

// Whatever a cut-off file holds, the reader must answer with a message, never a crash.
TEST(FormParserTest, EveryTruncationReadsOrRaisesAReadError) {
  // Starts at the empty text and stops one byte short of the whole sample; some cuts fall inside a
  // Korean character.
  for (std::size_t length = 0; length < kSample.size(); ++length) {
    const std::string_view prefix = kSample.substr(0, length);
    try {
      // Either outcome passes, but an exception of another type escapes the handler and fails the
      // test.
      ParseFormText(prefix);
    } catch (const EReadError&) {
    }
  }
}

}  // namespace
