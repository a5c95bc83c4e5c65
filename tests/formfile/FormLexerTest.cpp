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

// The lexer says what is wrong with a string; the parser, which knows whose value it is, adds
// that. The faults themselves are in broken-inputs.txt, which FormParserTest reads.
TEST(FormLexerTest, AStringThatIsNotUtf8IsReportedWithItsLine) {
  EXPECT_THROW_MESSAGE(TokensOf("object A: T\n  Caption = 'ok \xEC\xA2\x8C\xC3'\nend"), ENotUtf8,
                       "Line 2: a string that is not UTF-8: the character begun by byte 0xC3 is "
                       "cut short");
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
