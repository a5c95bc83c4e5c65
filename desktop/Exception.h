#pragma once

#include <exception>
#include <string>
#include <utility>

// The root of every error the program reports: a message for the person at the screen.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Raised instead of std::bad_alloc, so that running out of memory reaches the user as a message.
class EOutOfMemory : public Exception {
 public:
  using Exception::Exception;
};
