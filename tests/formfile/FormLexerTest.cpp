#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "formfile/EReadError.h"
#include "formfile/FormLexer.h"
#include "tests/support/ThrowsMessage.h"

namespace {

// Calls Next until it returns the end token, which is kept, so the result is never empty and
// front() can be used. An error thrown by the lexer passes through, and the tokens read so far are
// lost.
std::vector<Token> TokensOf(std::string_view text) {
  FormLexer lexer(text);
  std::vector<Token> tokens;
  do {
    tokens.push_back(lexer.Next());
  } while (tokens.back().kind != TokenKind::kEndOfText);
  return tokens;
}

TEST(FormLexerTest, IntegersCoverTheWholeIntRange) {
  std::vector<int> integers;
  for (const Token& token : TokensOf("-2147483648 2147483647 +7 007")) {
    // Leaves out the closing end token.
    if (token.kind == TokenKind::kInteger)
      integers.push_back(token.integer);
  }
  // The smallest int is written as a subtraction because 2147483648 by itself does not fit in an
  // int. A plus sign and leading zeros are accepted and do not change the value.
  EXPECT_EQ(integers, (std::vector<int>{-2147483647 - 1, 2147483647, 7, 7}));
}

TEST(FormLexerTest, MalformedWordsAreReportedWithTheirLine) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  using namespace std::string_view_literals;
  // Texts with a zero byte carry the sv suffix, which keeps their full length; a plain literal
  // would end at the first zero. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so
  // a lexer that tried the shorter one first would name the wrong encoding.
  const Case cases[] = {
      {"object A: T\n  Caption = 'abc\nend", "Line 2: unterminated string"},
      {"object A: T\n  Caption = 'abc", "Line 2: unterminated string"},
      {"object A: T\n  Caption = 'a\tb'\nend",
       "Line 2: a control character (byte 0x09) in a string"},
      {"object A: T\n  Caption = 'a\0b'\nend"sv,
       "Line 2: a control character (byte 0x00) in a string"},
      {"object A: T\n  Left = 1\0\nend"sv, "Line 2: unexpected byte 0x00"},
      {"object A: T\n\x01\nend", "Line 2: unexpected byte 0x01"},
      {"object A: T\n  Caption = 좌\nend", "Line 2: unexpected byte 0xEC"},
      {"object A: T\n  // a note\nend", "Line 2: unexpected '/'"},
      {"object A: T\n  { a note }\nend", "Line 2: unexpected '{'"},
      {"object A: T\n  Left = 2147483648\nend", "Line 2: the number 2147483648 is out of range"},
      {"object A: T\n  Left = -2147483649\nend", "Line 2: the number -2147483649 is out of range"},
      {"object A: T\n  Left = 99999999999999999999999999999\nend",
       "Line 2: the number 999999999999999999999999... is out of range"},
      {"object A: T\n  Left = 12px\nend", "Line 2: unexpected 'p' after the number 12"},
      {"object A: T\n  Width = 1.5\nend", "Line 2: unexpected '.'"},
      {"object A: T\n  Font. = 1\nend", "Line 2: unexpected '.'"},
      // Saved by an editor in another encoding than UTF-8.
      {"\xFF\xFEo\0b\0"sv,
       "Line 1: the definition is in UTF-16 (it begins with its byte order mark); "
       "it must be UTF-8"},
      {"\xFE\xFF\0o\0b"sv, "Line 1: the definition is in UTF-16"},
      {"\xFF\xFE\0\0o\0\0\0"sv, "Line 1: the definition is in UTF-32"},
      {"\0\0\xFE\xFF\0\0\0o"sv, "Line 1: the definition is in UTF-32"},
  };
  for (const Case& broken : cases) {
    EXPECT_THROW_MESSAGE(TokensOf(broken.text), EReadError, broken.message) << broken.text;
  }
}

// Overlong forms, surrogates and code points past U+10FFFF would each reach a face as something
// else than the definition seems to say, so they are faults like a stray byte.
TEST(FormLexerTest, AStringThatIsNotUtf8IsReportedWithItsLine) {
  // The caption brings its own quotes, so that a row can also hold several strings joined with
  // '+'. The fault is only the end of the message; the loop adds the part that all rows share.
  struct Case {
    std::string_view caption;
    std::string_view fault;
  };
  // Many values sit right beside what is allowed. C0 AF would decode to 2F, which needs one byte,
  // E0 9F BF to 7FF, which needs two, and F0 8F BF BF to FFFF, which needs three. ED A0 80 and ED
  // BF BF are D800 and DFFF, the ends of the surrogate range, and F4 90 80 80 is 110000, one past
  // the last code point. The first row holds several faults, of which the earliest is the one
  // named.
  const Case cases[] = {
      {"'\x80\xC0\xAF\xED'", "byte 0x80 begins no character"},
      {"'a\xBF'", "byte 0xBF begins no character"},
      {"'\xC0\xAF'", "bytes 0xC0 0xAF are an overlong form"},
      {"'\xC1\xBF'", "bytes 0xC1 0xBF are an overlong form"},
      {"'\xE0\x9F\xBF'", "bytes 0xE0 0x9F 0xBF are an overlong form"},
      {"'\xF0\x8F\xBF\xBF'", "bytes 0xF0 0x8F 0xBF 0xBF are an overlong form"},
      {"'\xED\xA0\x80'", "bytes 0xED 0xA0 0x80 are a UTF-16 surrogate"},
      {"'\xED\xBF\xBF'", "bytes 0xED 0xBF 0xBF are a UTF-16 surrogate"},
      {"'\xF4\x90\x80\x80'", "bytes 0xF4 0x90 0x80 0x80 lie past U+10FFFF"},
      {"'\xF7\xBF\xBF\xBF'", "bytes 0xF7 0xBF 0xBF 0xBF lie past U+10FFFF"},
      {"'\xF8\x88\x80\x80\x80'", "byte 0xF8 is never part of UTF-8"},
      {"'\xFF'", "byte 0xFF is never part of UTF-8"},
      {"'\xE2\x82'", "the character begun by byte 0xE2 is cut short"},
      {"'\xE2\x82"
       "x'",
       "the character begun by byte 0xE2 is cut short"},
      {"'\xF0\x9F\x98'''", "the character begun by byte 0xF0 is cut short"},
      // A lead byte where a continuation byte belongs, at each length.
      {"'\xC2\xC2\x80'", "the character begun by byte 0xC2 is cut short"},
      {"'\xE2\x82\xE2\x82\xAC'", "the character begun by byte 0xE2 is cut short"},
      {"'\xF0\x9F\x98\xF0\x9F\x98\x80'", "the character begun by byte 0xF0 is cut short"},
      // A joined string's pieces are read one by one.
      {"'ok \xEC\xA2\x8C' + '\xC3' + '\xA9'", "the character begun by byte 0xC3 is cut short"},
  };
  for (const Case& broken : cases) {
    const std::string text = "object A: T\n  Caption = " + std::string(broken.caption) + "\nend";
    EXPECT_THROW_MESSAGE(TokensOf(text), EReadError,
                         "Line 2: a string that is not UTF-8: " + std::string(broken.fault))
        << broken.caption;
  }
}

TEST(FormLexerTest, StringsKeepEveryUtf8CharacterAsWritten) {
  // The first and last character of each length, and those beside the surrogates.
  const std::string characters =
      "~\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
      "\xF4\x8F\xBF\xBF";
  // The quoted text is a temporary that is gone by the time the token is compared, so the check
  // relies on the token holding its own characters.
  const std::vector<Token> tokens = TokensOf("'" + characters + "'");
  ASSERT_EQ(tokens.front().kind, TokenKind::kString);
  EXPECT_EQ(tokens.front().text, characters);
}

}  // namespace
