#pragma once

#include <string_view>

class TApplication;
class TForm;

// The native face of the layer: Qt on Linux, Win32 on Windows, or a test's stand-in.
class Backend {
 public:
  virtual ~Backend() = default;

  // Brings up the windowing system; raises an Exception when there is none to use.
  virtual void Initialize() = 0;
  // Gives the form and its controls their native faces. Presses are handed to
  // `application.HandleEvent`.
  virtual void Realize(TForm& form, TApplication& application) = 0;
  // Shows `main_form` and handles window messages until it is closed. An exception that is not
  // an Exception and escapes an event leaves the loop and is raised again from here.
  virtual void Run(TForm& main_form) = 0;
  // Shows a message to the user and waits until it is dismissed.
  virtual void ShowMessage(std::string_view text) = 0;
};
