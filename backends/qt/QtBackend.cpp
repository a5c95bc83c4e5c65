#include "backends/qt/QtBackend.h"

#include <QApplication>
#include <QMessageBox>
#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "backends/qt/ButtonFace.h"
#include "backends/qt/Display.h"
#include "backends/qt/FormWidgetFace.h"
#include "backends/qt/ImageFace.h"
#include "backends/qt/QtNotices.h"
#include "backends/qt/QtText.h"
#include "backends/qt/WindowIcon.h"
#include "desktop/Exception.h"

namespace qt_backend {

namespace {

QApplication* GuiApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Where the message comes from, as a terminal program says it.
std::string ProgramPrefix(const std::string& program_path) {
  if (program_path.empty())
    return {};
  return std::filesystem::path(program_path).filename().string() + ": ";
}

void ShowMessageBox(std::string_view text, const QIcon& icon) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ToQString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowIcon(icon);
  // A message may quote what the user typed or a file held; it is never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

class QtBackend final : public BackendOf<FormWidgetFace, ImageFace, ButtonFace> {
 public:
  QtBackend(std::string program_path, MessageSink messages)
      : program_path_(std::move(program_path)), messages_(std::move(messages)) {}

  // A host that made its own application object, such as a test, keeps it.
  void Initialize(const ResourceStore& resources) override {
    if (QCoreApplication::instance() == nullptr) {
      notices_ = std::make_unique<QuietQtNotices>();
      if (const std::optional<std::string> notice = ChoosePlatform())
        ShowMessage(*notice);
      application_ = std::make_unique<QApplication>(qt_argc_, qt_argv_.data());
    }
    icon_ = WindowIconFrom(resources);
  }

  // Qt calls back into the model only at a press, which comes guarded.
  std::unique_ptr<FormFace> MakeFormFace(TForm& form, EventGuard&) override {
    // Qt aborts on a widget made before its application object.
    if (GuiApplication() == nullptr)
      throw Exception("The window system is not ready yet: call Initialize first.");
    auto face = std::make_unique<FormWidgetFace>(form);
    // Qt hands a window's icon to the window system when it makes the window, and once more
    // right after; the first time it knows only the application's icon. So the application has
    // none and each window its own, given before the window is made: the pixels travel once.
    face->GetWindow().setWindowIcon(icon_);
    return face;
  }

  void Run(TForm& main_form) override {
    FormWindow& window = WindowOf(main_form);
    // The program ends with its main window, whatever other windows are open then.
    QApplication::setQuitOnLastWindowClosed(false);
    window.OnClosed = [] { QCoreApplication::exit(0); };
    window.show();
    QApplication::exec();
    window.OnClosed = nullptr;
  }

  // Unlike quit(), exit() cannot be refused by a window that declines to close.
  void EndLoop() noexcept override { QCoreApplication::exit(1); }

  void ShowMessage(std::string_view text) override {
    if (messages_)
      messages_(text);
    else if (GuiApplication() == nullptr)
      std::cerr << ProgramPrefix(program_path_) << text << std::endl;
    else
      ShowMessageBox(text, icon_);
  }

 private:
  std::string program_path_;
  // Qt takes options of its own from the command line (-stylesheet, -reverse, -qwindowtitle and
  // more); the program takes none, so the application object sees the program's name only.
  int qt_argc_ = 1;
  std::array<char*, 2> qt_argv_{program_path_.data(), nullptr};
  MessageSink messages_;
  // Made before the application object, which says its notices as it starts, and kept after it.
  std::unique_ptr<QuietQtNotices> notices_;
  std::unique_ptr<QApplication> application_;
  QIcon icon_;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(std::string program_path, MessageSink messages) {
  return std::make_unique<QtBackend>(std::move(program_path), std::move(messages));
}

}  // namespace qt_backend
