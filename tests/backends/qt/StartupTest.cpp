#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppResources.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "backends/qt/QtBackend.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/RealizeForm.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentOverride {
 public:
  void Set(const char* name, const char* value) {
    Remember(name);
    if (value == nullptr)
      unsetenv(name);
    else
      setenv(name, value, 1);
  }
  ~EnvironmentOverride() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  void Remember(const char* name) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What is written to the standard error stream while one of these lives.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    Restore();
    std::fclose(file_);
  }
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;)
      text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0)
      return;
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

class StartupTest : public testing::Test {
 protected:
  int argc_ = 1;
  char name_[17] = "qt_startup_tests";
  char* argv_[2] = {name_, nullptr};
  EnvironmentOverride environment_;
};

TEST_F(StartupTest, WithoutADisplayTheProgramSaysSoOnTheTerminalAndEndsWithOne) {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment_.Set(variable, nullptr);
  const EmbeddedResources resources(AppResourceFiles());
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend(argc_, argv_);
  const StoredForms forms(resources);
  TApplication application(*backend, resources, forms);
  Application = &application;
  StderrCapture captured;

  const int exit_code = RunProgram();

  Application = nullptr;
  EXPECT_EQ(exit_code, 1);
  EXPECT_EQ(captured.Text().rfind("qt_startup_tests: No display to open the window on", 0), 0u)
      << captured.Text();
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(StartupTest, AWindowMadeBeforeInitializeIsAnErrorNotAnAbort) {
  const EmbeddedResources no_resources({});
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend(argc_, argv_);
  const StoredForms no_forms(no_resources);
  TApplication application(*backend, no_resources, no_forms);
  TForm1 form(&application);

  EXPECT_THROW(RealizeForm(form, application), Exception);
}

TEST_F(StartupTest, InitializeOpensTheApplicationWhichLastsAsLongAsTheBackend) {
  environment_.Set("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<Backend> backend = qt_backend::MakeBackend(argc_, argv_);

  backend->Initialize(EmbeddedResources({}));

  EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
  backend.reset();
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

}  // namespace
