#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "desktop/ControlFace.h"

class EventGuard;
class ResourceStore;
class TButton;
class TForm;
class TImage;

// Where a backend sends what it would otherwise show in a modal message box, so that nothing
// waits for a person.
using MessageSink = std::function<void(std::string_view text)>;

// The native face of the layer: Qt on Linux, Win32 on Windows, the DOM in a browser, or a
// test's stand-in. The layer walks each form once (RealizeForm) and asks the backend for one face
// per native object, so a backend is a form face, an image face, a button face and this factory;
// it never walks the model, sorts the tab order or catches an escaped exception itself.
//
// What the layer does for every face: it makes the faces of a form's controls after the form's,
// in the order Tab visits them (the controls that take no focus first, then the buttons by their
// tab order), and brings each up to date as soon as the factory hands it over, before it asks for
// the next: BoundsChanged, then ContentChanged. From then on the model tells the face what
// changed, so a face need show nothing of its control while it is being made.
//
// What each face does itself (ControlFace.h): it puts its native object where the control's
// bounds say, a form's window at the form's outer bounds, which include the model frame
// (ModelFrame.h), so that a face that draws no frame shows the client area inside that; it shows
// the control's content; a form's face orders the tab stops it is given. A face that names the
// font's families itself ends them with the fallback ones (FallbackFonts.h), for Hangul.
class Backend {
 public:
  virtual ~Backend() = default;

  // Brings up the windowing system; raises an Exception when there is none to use. `resources`
  // are the program's, for what the windowing system shows of it, such as its icon.
  virtual void Initialize(const ResourceStore& resources) = 0;

  // A top-level window for `form`, hidden until Run, at the form's outer bounds, with its
  // caption, colour and font. Whatever the windowing system calls back into for this window and
  // the controls on it (a window procedure, a slot) runs through `guard`, since no exception may
  // unwind through a native event loop. Raises an Exception when Initialize has not brought the
  // windowing system up.
  virtual std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard& guard) = 0;
  // A picture area inside the window of `form`, a face that this backend made.
  virtual std::unique_ptr<ControlFace> MakeImageFace(TImage& image, FormFace& form) = 0;
  // A push button inside the window of `form`, a face that this backend made. It shows its
  // caption as written (WithoutAccelerators) and calls `pressed` at each press, by mouse or by
  // keyboard; `pressed` already guards the handler.
  virtual std::unique_ptr<ControlFace> MakeButtonFace(TButton& button, FormFace& form,
                                                      std::function<void()> pressed) = 0;

  // Shows `main_form` and handles window messages until it is closed or EndLoop is called. A
  // loop that nothing can wait in, as a browser's, goes on after Run has returned; its backend
  // then says itself when it has ended.
  virtual void Run(TForm& main_form) = 0;
  // Asks the running loop to end once the event at hand is handled. Called by the guard from
  // inside an event, so it must not throw.
  virtual void EndLoop() noexcept = 0;
  // Shows a message to the user and waits until it is dismissed.
  virtual void ShowMessage(std::string_view text) = 0;
};

// A backend whose faces are of the classes Form, Image and Button, an image's face made from the
// image and its form's face, a button's from the button, its form's face and what a press calls.
// The walk hands a backend only form faces that it made itself, so the form's face is a Form.
template <class Form, class Image, class Button>
class BackendOf : public Backend {
 public:
  std::unique_ptr<ControlFace> MakeImageFace(TImage& image, FormFace& form) final {
    return std::make_unique<Image>(image, static_cast<Form&>(form));
  }
  std::unique_ptr<ControlFace> MakeButtonFace(TButton& button, FormFace& form,
                                              std::function<void()> pressed) final {
    return std::make_unique<Button>(button, static_cast<Form&>(form), std::move(pressed));
  }
};
