#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Backend.h"

// A backend without a window system: it records the messages it is asked to show, and its
// message loop is whatever the test makes it.
class RecordingBackend : public Backend {
 public:
  void Initialize() override { ++initialized; }
  void Realize(TForm&, TApplication&) override { ++realized; }
  void Run(TForm& main_form) override {
    if (loop)
      loop(main_form);
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  int initialized = 0;
  int realized = 0;
  std::function<void(TForm&)> loop;
  std::vector<std::string> messages;
};
