/*
 * Holds ParseFormText to the trees it returns and the messages it raises. One sample text serves
 * three tests: it is compared with a tree built by hand, reread with other line ends, and cut at
 * each length short of the whole. Refusals come from a table pairing broken texts with the
 * messages expected of EReadError, and the nesting and set limits are tried with generated texts
 * that just reach or exceed them.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "formfile/EReadError.h"
#include "formfile/FormParser.h"
#include "tests/support/ThrowsMessage.h"

namespace {

// These builders fill FormValue by position: kind, number, text, elements. Members that the kind
// does not use stay zero or empty.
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

// All objects are opened before the first is closed, so the nth one stands on line n: Nested(2) is
// two "object O: T" lines, then two "end" lines.
std::string Nested(int depth) {
  std::string text;
  for (int level = 0; level < depth; ++level)
    text += "object O: T\n";
  for (int level = 0; level < depth; ++level)
    text += "end\n";
  return text;
}

// The expected tree records line numbers counted in this text, so a line added or removed here
// shifts them.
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
    // Replacing byte by byte leaves the Korean text whole, because no byte of a multi-byte UTF-8
    // character equals a line feed.
    for (char c : kSample)
      other += c == '\n' ? std::string(line_end) : std::string(1, c);
    EXPECT_EQ(ParseFormText(other), ParseFormText(kSample)) << other;
  }
}

TEST(FormParserTest, MisplacedWordsAreReportedWithTheirLine) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", "Line 1: expected 'object' at the start of the definition, found the end of the text"},
      {"\n\nend\n", "Line 3: expected 'object' at the start of the definition, found 'end'"},
      {"object : T\nend", "Line 1: expected an object name after 'object', found ':'"},
      {"object A T\nend", "Line 1: expected ':' after the object name 'A', found 'T'"},
      {"object A:\nend", "Line 1: expected a class name after 'A:', found the end of the line"},
      {"object A: T x\nend", "Line 1: expected the end of the line after the class name 'T'"},
      {"object A: T\n  Left 7\nend",
       "Line 2: expected '=' after the property name 'Left', found the number 7"},
      {"object A: T\n  Left =\nend",
       "Line 2: expected a value for 'Left', found the end of the line"},
      {"object A: T\n  Left = =\nend", "Line 2: expected a value for 'Left', found '='"},
      {"object A: T\n  Left = 1 2\nend",
       "Line 2: expected the end of the line after the value of 'Left', found the number 2"},
      {"object A: T\n  Left = 1\n", "Line 3: missing 'end' of the object 'A' begun on line 1"},
      {"object A: T\n  object B: T\nend",
       "Line 3: missing 'end' of the object 'A' begun on line 1"},
      {"object A: T\nend\nend", "Line 3: unexpected 'end' after the final 'end'"},
      {"object A: T\nend x", "Line 2: expected the end of the line after 'end', found 'x'"},
      {"object A: T\n  = 1\nend", "Line 2: expected a property, 'object' or 'end', found '='"},
      {"object A: T\n  object B: T\n  end\n  Left = 1\nend",
       "Line 4: the property 'Left' comes after the objects inside 'A'"},
      {"object A: T\n  Caption = 'a' + 1\nend", "Line 2: expected a string after '+'"},
      {"object A: T\r  Caption = 'a' +\r\n  '\xC3'\rend",
       "Line 3: the value of 'Caption' is a string that is not UTF-8: the character begun by byte "
       "0xC3 is cut short"},
      {"object A: T\r\n  Caption = 'a\r\nend", "Line 2: unterminated string"},
      {"object A: T\n  Caption = 'a' +\n  Left = 1\nend",
       "Line 3: expected a string after '+', found 'Left'"},
      {"object A: T\n  Style = [a b]\nend",
       "Line 2: expected ',' or ']' in the set of 'Style', found 'b'"},
      {"object A: T\n  Style = [a,]\nend",
       "Line 2: expected a name in the set of 'Style', found ']'"},
      {"object A: T\n  Style = [a\nend",
       "Line 2: expected ',' or ']' in the set of 'Style', found the end of the line"},
  };
  for (const Case& broken : cases) {
    EXPECT_THROW_MESSAGE(ParseFormText(broken.text), EReadError, broken.message) << broken.text;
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
  // The names are all alike, so a size of 256 also shows that repeats are kept and count towards
  // the limit.
  EXPECT_EQ(ParseFormText(SetOf(kMaxSetNames)).properties.at(0).value.elements.size(),
            kMaxSetNames);
  EXPECT_THROW_MESSAGE(ParseFormText(SetOf(kMaxSetNames + 1)), EReadError,
                       "Line 2: the set of 'Style' lists more than 256 names");
}

// Whatever a cut-off file holds, the reader must answer with a message, never a crash.
TEST(FormParserTest, EveryTruncationReadsOrRaisesAReadError) {
  for (std::size_t length = 0; length < kSample.size(); ++length) {
    const std::string_view prefix = kSample.substr(0, length);
    // Another kind of exception would escape this handler and fail the test. A prefix that parses
    // passes too, its result unchecked.
    try {
      ParseFormText(prefix);
    } catch (const EReadError&) {
    }
  }
}

}  // namespace
