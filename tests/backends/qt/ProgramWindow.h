#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "backends/qt/FormWindow.h"
#include "desktop/Backend.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"
#include "tests/support/ExpectedPixels.h"

namespace qt_test {

// The program's main window, made from its stored definition through the Qt backend as the
// program makes it, on the QApplication that the test's main created. Messages are collected
// instead of shown. A control without a face raises the backend's Exception.
class ProgramWindow {
 public:
  ProgramWindow();

  TForm1& Form() const { return *form_; }
  TApplication& Application() { return application_; }
  qt_backend::FormWindow& Window() const;
  QWidget& WindowOf(const TControl& control) const;
  QPushButton& ButtonOf(const TButton& button) const;
  const std::vector<std::string>& Messages() const { return messages_; }

  // Puts the window on screen and makes it the active one, as a person finds it after start.
  void Show() const;

  // The window's colour, which shows where no picture covers an image area.
  QColor WindowColour() const;
  // What `image`'s area shows when it holds `picture`, taken as it is now.
  QImage Showing(const TImage& image, const PictureColours& picture) const;
  QImage Showing(const TImage& image, const TBitmap& picture) const;
  // What the picture area and the result area must show after `presses`.
  struct Areas {
    QImage picture;
    QImage result;
  };
  Areas After(const Presses& presses) const;

 private:
  EmbeddedResources resources_;
  StoredForms forms_{resources_};
  std::vector<std::string> messages_;
  std::unique_ptr<Backend> backend_;
  // Declared after the backend, so that the windows go first.
  TApplication application_;
  TForm1* form_ = nullptr;
};

// Clicks `button` with the left mouse button, at its middle, through its window as a person
// would.
void ClickWithMouse(QWidget& button);

}  // namespace qt_test
