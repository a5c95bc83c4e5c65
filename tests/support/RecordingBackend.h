#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Backend.h"
#include "desktop/TButton.h"
#include "desktop/TForm.h"
#include "desktop/TImage.h"

// A backend without a window system: it records the faces it makes and the messages it is asked
// to show, keeps each button's press for the test to make, and its message loop is whatever the
// test makes it.
class RecordingBackend : public Backend {
 public:
  void Initialize(const ResourceStore&) override { ++initialized; }

  std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard&) override {
    ++realized;
    made.push_back(form.GetName());
    return std::make_unique<RecordingFormFace>(*this);
  }
  std::unique_ptr<ControlFace> MakeImageFace(TImage& image, FormFace&) override {
    made.push_back(image.GetName());
    return std::make_unique<RecordingFace>();
  }
  std::unique_ptr<ControlFace> MakeButtonFace(TButton& button, FormFace&,
                                              std::function<void()> pressed) override {
    made.push_back(button.GetName());
    presses[button.GetName()] = std::move(pressed);
    return std::make_unique<RecordingFace>();
  }

  void Run(TForm& main_form) override {
    if (loop)
      loop(main_form);
  }
  void EndLoop() noexcept override { ++loop_ends; }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  int initialized = 0;
  int realized = 0;
  int loop_ends = 0;
  // The names of the controls whose faces were made, in that order.
  std::vector<std::string> made;
  std::vector<std::string> tab_stops;
  // What a press of each button does, by the button's name.
  std::map<std::string, std::function<void()>> presses;
  std::function<void(TForm&)> loop;
  std::vector<std::string> messages;

 private:
  class RecordingFace : public virtual ControlFace {
   public:
    void BoundsChanged() override {}
    void ContentChanged() override {}
  };

  class RecordingFormFace : public RecordingFace, public FormFace {
   public:
    explicit RecordingFormFace(RecordingBackend& backend) : backend_(backend) {}
    void OrderTabStops(const std::vector<const TControl*>& stops) override {
      for (const TControl* stop : stops)
        backend_.tab_stops.push_back(stop->GetName());
    }

   private:
    RecordingBackend& backend_;
  };
};
