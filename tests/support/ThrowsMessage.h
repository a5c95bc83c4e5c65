#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string_view>

// Passes when `statement` raises an `exception_type` whose message begins with `beginning` (the
// whole message, or as much of it as the test holds it to), and fails when it raises nothing or
// anything else. Further text may follow with <<.
#define EXPECT_THROW_MESSAGE(statement, exception_type, beginning) \
  EXPECT_TRUE(RaisesWithMessage<exception_type>([&] { static_cast<void>(statement); }, beginning))

template <class ExceptionType, class Statement>
testing::AssertionResult RaisesWithMessage(const Statement& statement, std::string_view beginning) {
  try {
    statement();
  } catch (const ExceptionType& error) {
    const std::string_view message = error.what();
    if (message.substr(0, beginning.size()) == beginning)
      return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the message is \"" << message << "\", not one beginning \"" << beginning << "\"";
  } catch (const std::exception& other) {
    // Reported, not let through, so that the test goes on to its other cases.
    return testing::AssertionFailure()
           << "another exception was raised: \"" << other.what() << "\"";
  } catch (...) {
    return testing::AssertionFailure() << "something that is no std::exception was raised";
  }
  return testing::AssertionFailure() << "nothing was raised";
}
