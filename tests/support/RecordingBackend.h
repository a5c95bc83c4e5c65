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

class RecordingBackend;

// A face of RecordingBackend's, which tells it when it is made and each time the model tells the
// face something.
class RecordingFace : public virtual ControlFace {
 public:
  RecordingFace(const TControl& control, RecordingBackend& backend);
  void BoundsChanged() override;
  void ContentChanged() override;

  RecordingBackend& Recorder() const { return backend_; }

 private:
  const TControl& control_;
  RecordingBackend& backend_;
};

class RecordingFormFace final : public RecordingFace, public FormFace {
 public:
  using RecordingFace::RecordingFace;
  void OrderTabStops(const std::vector<const TControl*>& stops) override;
};

class RecordingImageFace final : public RecordingFace {
 public:
  RecordingImageFace(const TImage& image, RecordingFormFace& form)
      : RecordingFace(image, form.Recorder()) {}
};

class RecordingButtonFace final : public RecordingFace {
 public:
  RecordingButtonFace(const TButton& button, RecordingFormFace& form,
                      std::function<void()> pressed);
};

// A backend without a window system: it records the faces it makes, what they are told, and the
// messages it is asked to show, keeps each button's press for the test to make, and its message
// loop is whatever the test makes it.
class RecordingBackend
    : public BackendOf<RecordingFormFace, RecordingImageFace, RecordingButtonFace> {
 public:
  void Initialize(const ResourceStore&) override { ++initialized; }

  std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard&) override {
    ++realized;
    return std::make_unique<RecordingFormFace>(form, *this);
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
  // What happened to the faces, in order: "<name> made", "<name> bounds", "<name> content".
  std::vector<std::string> events;
  std::vector<std::string> tab_stops;
  // What a press of each button does, by the button's name.
  std::map<std::string, std::function<void()>> presses;
  std::function<void(TForm&)> loop;
  std::vector<std::string> messages;
};

inline RecordingFace::RecordingFace(const TControl& control, RecordingBackend& backend)
    : control_(control), backend_(backend) {
  backend_.made.push_back(control_.GetName());
  backend_.events.push_back(control_.GetName() + " made");
}

inline void RecordingFace::BoundsChanged() {
  backend_.events.push_back(control_.GetName() + " bounds");
}

inline void RecordingFace::ContentChanged() {
  backend_.events.push_back(control_.GetName() + " content");
}

inline void RecordingFormFace::OrderTabStops(const std::vector<const TControl*>& stops) {
  for (const TControl* stop : stops)
    Recorder().tab_stops.push_back(stop->GetName());
}

inline RecordingButtonFace::RecordingButtonFace(const TButton& button, RecordingFormFace& form,
                                                std::function<void()> pressed)
    : RecordingFace(button, form.Recorder()) {
  Recorder().presses[button.GetName()] = std::move(pressed);
}
