#include "backends/qt/QtBackend.h"

#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <iostream>
#include <string>

#include "backends/qt/Display.h"
#include "backends/qt/EventGuard.h"
#include "backends/qt/FormFace.h"
#include "backends/qt/QtText.h"
#include "backends/qt/RealizeForm.h"
#include "backends/qt/WindowIcon.h"
#include "desktop/Exception.h"
#include "desktop/TApplication.h"

namespace {

QApplication* GuiApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Where the message comes from, as a terminal program says it.
std::string ProgramPrefix(int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr)
    return {};
  return std::filesystem::path(argv[0]).filename().string() + ": ";
}

void ShowMessageBox(std::string_view text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ToQString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  // A message may quote what the user typed or a file held; it is never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

class QtBackend final : public Backend {
 public:
  QtBackend(int& argc, char** argv, MessageSink messages)
      : argc_(argc), argv_(argv), messages_(std::move(messages)) {}

  // A host that made its own application object, such as a test, keeps it.
  void Initialize() override {
    if (QCoreApplication::instance() != nullptr)
      return;
    RequireDisplay(argc_, argv_);
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }

  void Realize(TForm& form, TApplication& application) override {
    // Qt aborts on a widget made before its application object.
    if (GuiApplication() == nullptr)
      throw Exception("The window system is not ready yet: call Initialize first.");
    RealizeForm(form, application, guard_);
    const QIcon icon = WindowIconFrom(application.GetResources());
    if (!icon.isNull())
      QApplication::setWindowIcon(icon);
  }

  void Run(TForm& main_form) override {
    FormWindow& window = QtWindowOf(main_form);
    // The program ends with its main window, whatever other windows are open then.
    QApplication::setQuitOnLastWindowClosed(false);
    window.OnClosed = [] { QCoreApplication::exit(0); };
    window.show();
    QApplication::exec();
    window.OnClosed = nullptr;
    guard_.RethrowPending();
  }

  void ShowMessage(std::string_view text) override {
    if (messages_)
      messages_(text);
    else if (GuiApplication() == nullptr)
      std::cerr << ProgramPrefix(argc_, argv_) << text << std::endl;
    else
      ShowMessageBox(text);
  }

 private:
  int& argc_;
  char** argv_;
  MessageSink messages_;
  std::unique_ptr<QApplication> application_;
  EventGuard guard_;
};

}  // namespace

std::unique_ptr<Backend> MakeQtBackend(int& argc, char** argv) {
  return MakeQtBackend(argc, argv, nullptr);
}

std::unique_ptr<Backend> MakeQtBackend(int& argc, char** argv, MessageSink messages) {
  return std::make_unique<QtBackend>(argc, argv, std::move(messages));
}
