/*
 * Checks the exception-matching macro from both sides. Statements that should match are run
 * through it directly. Those that should miss come from a table, and the failure each one causes
 * is caught and compared with the text expected for it, so a miss counts as a pass here.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/ThrowsMessage.h"

namespace {

struct Miss {
  const char* what;
  std::function<void()> statement;
  const char* beginning;
  // What the failure must say, so that the reader learns which way the statement missed.
  const char* says;
};

// Returns normally, so the macro's helper runs past its handlers to its last return.
void Nothing() {}

TEST(ThrowsMessageTest, PassesOnTheTypeAndTheMessageOrItsBeginning) {
  EXPECT_THROW_MESSAGE(throw std::runtime_error("The file is cut short."), std::runtime_error,
                       "The file is cut short.");
  EXPECT_THROW_MESSAGE(throw std::runtime_error("The file is cut short."), std::runtime_error,
                       "The file");
  // A type derived from the one asked for is one of it.
  EXPECT_THROW_MESSAGE(throw std::range_error("Too wide."), std::runtime_error, "Too wide.");
}

TEST(ThrowsMessageTest, FailsWhenTheStatementMisses) {
  // The short message is safe to compare because substr clamps: asked for 22 characters of "The
  // file", it yields 8, which differ from the beginning.
  const Miss misses[] = {
      {"another message", [] { throw std::runtime_error("The file is empty."); },
       "The file is cut short.", "the message is \"The file is empty.\""},
      {"a message shorter than the beginning", [] { throw std::runtime_error("The file"); },
       "The file is cut short.", "the message is \"The file\""},
      {"nothing raised", Nothing, "The file is cut short.", "nothing was raised"},
      {"another type", [] { throw std::logic_error("The file is cut short."); },
       "The file is cut short.", "another exception was raised: \"The file is cut short.\""},
      {"no exception at all", [] { throw 42; }, "The file is cut short.",
       "something that is no std::exception was raised"},
  };
  for (const Miss& miss : misses) {
    SCOPED_TRACE(miss.what);
    // Intercepts the inner failure and demands exactly one, non-fatal, whose text contains `says`.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW_MESSAGE(miss.statement(), std::runtime_error, miss.beginning), miss.says);
  }
}

}  // namespace
