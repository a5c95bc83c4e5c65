/*
 * Tests how the Qt backend starts up: what it says and returns when no display can be opened, how
 * it passes over an X server that stays silent, when its application object exists, and which of
 * Qt's own notices it drops. The tests work on state of the whole process, namely environment
 * variables, the standard error descriptor and Qt's single application object. Small helper
 * objects change the first two and put them back when they are destroyed. The environment is set
 * before the backend is made, and captured text is read only after the code under test has run.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppResources.h"
#include "app/Program.h"
#include "app/Unit1.h"
#include "backends/qt/QtBackend.h"
#include "backends/qt/QtNotices.h"
#include "desktop/EmbeddedResources.h"
#include "desktop/RealizeForm.h"
#include "desktop/TApplication.h"
#include "formfile/StoredForms.h"

namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentOverride {
 public:
  // A null `value` clears the variable, which differs from setting it to an empty string. The old
  // value is saved before either change.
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
    // The value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv. An empty optional records that the variable was not set, so the destructor clears it
    // again.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What is written to the standard error stream while one of these lives.
class StderrCapture {
 public:
  // Redirects the descriptor rather than one stream, so that text from stdio, std::cerr and Qt
  // alike lands in the temporary file. The duplicate in `saved_` keeps the real destination open
  // for Restore.
  StderrCapture() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    // Text still buffered from before belongs to the old destination, so it goes out before the
    // switch.
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    Restore();
    std::fclose(file_);
  }
  // Ends the capture before reading, so whatever is written afterwards, such as a failed
  // assertion, goes to the real stream again.
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    // `c` is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(file_)) != EOF;)
      text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    // -1 marks a capture already ended: after Text, the destructor's call does nothing.
    if (saved_ < 0)
      return;
    // Flushed while the descriptor still leads to the file; otherwise buffered text would miss the
    // capture and appear on the terminal.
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
  // A member of the fixture outlives the locals of the test body, so a backend made there is
  // destroyed before the environment is put back.
  EnvironmentOverride environment_;
};

// An environment in which no platform plugin can open a display, and what the message says.
struct NoDisplayCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Null here, as in the next two fields, means that the variable is cleared for the case.
  const char* display;
  const char* wayland_display;
  const char* platform;
  // A part of the message, not all of it. In "both_gone" it runs from the end of the Wayland
  // reason to the X reason and the full stop, which also pins their order and the "; " between
  // them.
  const char* reason;
};

void PrintTo(const NoDisplayCase& no_display, std::ostream* out) {
  *out << no_display.name;
}

class NoDisplayTest : public StartupTest, public testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplayTest, TheProgramSaysWhyOnTheTerminalInOneLineAndEndsWithOne) {
  const NoDisplayCase& no_display = GetParam();
  // A Wayland socket name without a slash is looked up in this directory, so the lookup happens in
  // the test's own temporary directory instead of a real session's.
  environment_.Set("XDG_RUNTIME_DIR", testing::TempDir().c_str());
  environment_.Set("DISPLAY", no_display.display);
  environment_.Set("WAYLAND_DISPLAY", no_display.wayland_display);
  environment_.Set("QT_QPA_PLATFORM", no_display.platform);
  const EmbeddedResources resources(AppResourceFiles());
  // Given with a directory, while the message is expected to start with the bare
  // "qt_startup_tests".
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend("/usr/bin/qt_startup_tests");
  StderrCapture captured;

  const int exit_code = RunProgramOn(*backend, resources);

  const std::string text = captured.Text();
  EXPECT_EQ(exit_code, 1);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind("qt_startup_tests: No display to open the window on: ", 0), 0u) << text;
  EXPECT_NE(text.find(no_display.reason), std::string::npos) << text;
  // The first line break must be the last character, which makes the message exactly one line.
  // Empty text would pass here, since both sides wrap to npos, but it fails the prefix check
  // above.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  // The backend is still alive here, so this shows that the failed start itself left no
  // application object.
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// Display numbers and socket names that nothing in a test run listens on.
INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    testing::Values(
        NoDisplayCase{"none", nullptr, nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY"},
        NoDisplayCase{"x_server_gone", ":32701", nullptr, nullptr,
                      "no X server answers at DISPLAY \":32701\""},
        NoDisplayCase{"display_misspelt", "32701", nullptr, nullptr,
                      "DISPLAY \"32701\" is not the name of an X display"},
        NoDisplayCase{"compositor_gone", nullptr, "mirror-gray-test-no-compositor", nullptr,
                      "no Wayland compositor answers at WAYLAND_DISPLAY"},
        NoDisplayCase{"both_gone", ":32701", "mirror-gray-test-no-compositor", nullptr,
                      "compositor answers at WAYLAND_DISPLAY \"mirror-gray-test-no-compositor\"; "
                      "no X server answers at DISPLAY \":32701\"."},
        NoDisplayCase{"named_wayland_gone", ":32701", "mirror-gray-test-no-compositor", "wayland",
                      "no Wayland compositor answers"},
        NoDisplayCase{"named_plugin_missing", nullptr, nullptr, "nosuchplatform",
                      "Qt has no platform plugin \"nosuchplatform\""}),
    [](const testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

// An X display that takes connections and never answers, as a stopped X server does: a socket in
// the abstract namespace, which libxcb tries first, so that the test leaves no file behind. It
// takes the first free display number from 32702 on, so that test runs side by side on one
// machine do not take each other's.
class MuteXDisplay {
 public:
  MuteXDisplay() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // Stops at the first number that can be bound and listened on. A failed bind leaves the socket
    // unbound, so the same socket can try the next number.
    for (int number = 32702; number < 32767 && !listening_; ++number) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
      // The first byte of `sun_path` stays zero, which is what puts the name in the abstract
      // namespace.
      std::memcpy(address.sun_path + 1, path.data(), path.size());
      // Abstract names have no terminator: each byte within the length counts. For
      // "/tmp/.X11-unix/X32702", 21 characters, it is the offset of `sun_path` plus 22, and
      // trailing zeros would make it a different name.
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        // The kernel completes connections into the backlog without an accept, so a client
        // connects and then waits for a reply that never comes.
        listening_ = listen(fd_, 8) == 0;
        number_ = number;
      }
    }
  }
  ~MuteXDisplay() { close(fd_); }
  // Not copyable, because a copy's destructor would close the same descriptor a second time.
  MuteXDisplay(const MuteXDisplay&) = delete;
  MuteXDisplay& operator=(const MuteXDisplay&) = delete;
  // False when no number in the range could be taken; Name is meaningful only when this is true.
  bool Listening() const { return listening_; }
  std::string Name() const { return ":" + std::to_string(number_); }

 private:
  int fd_;
  bool listening_ = false;
  int number_ = 0;
};

TEST_F(StartupTest, ADisplayThatNeverAnswersIsNamedInOneLineAndLeftOutOfQtsList) {
  const MuteXDisplay mute;
  ASSERT_TRUE(mute.Listening());
  environment_.Set("DISPLAY", mute.Name().c_str());
  environment_.Set("QT_QPA_PLATFORM", "xcb;offscreen");
  // Declared before the backend, whose message callback holds a reference to it. Comparing the
  // whole vector below also proves that nothing else was said.
  std::vector<std::string> said;
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend(
      "qt_startup_tests", [&said](std::string_view text) { said.emplace_back(text); });

  backend->Initialize(EmbeddedResources({}));

  EXPECT_EQ(said, std::vector<std::string>{"The X server at DISPLAY \"" + mute.Name() +
                                           "\" does not answer (waited 5 s): the window opens on "
                                           "Qt's platform \"offscreen\" instead."});
  // "xcb" must be gone from the variable itself, and the platform name then shows that Qt started
  // on what was left.
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

TEST_F(StartupTest, AWindowMadeBeforeInitializeIsAnErrorNotAnAbort) {
  const EmbeddedResources no_resources({});
  const std::unique_ptr<Backend> backend = qt_backend::MakeBackend("qt_startup_tests");
  const StoredForms no_forms(no_resources);
  TApplication application(*backend, no_resources, no_forms);
  TForm1 form(&application);

  // Initialize is deliberately not called. Qt aborts the process when a widget is made without a
  // QApplication, so the backend has to throw before it gets that far.
  EXPECT_THROW(RealizeForm(form, application), Exception);
}

TEST_F(StartupTest, InitializeOpensTheApplicationWhichLastsAsLongAsTheBackend) {
  environment_.Set("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<Backend> backend = qt_backend::MakeBackend("qt_startup_tests");

  backend->Initialize(EmbeddedResources({}));

  // The cast tells a full QApplication, which widgets need, from a plain QCoreApplication.
  EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
  backend.reset();
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(QuietQtNoticesTest, DropsOnlyTheNoticesOfWhatQtMendedByItself) {
  struct Notice {
    QtMsgType type;
    const char* text;
    const char* marker;  // in the text, and in nothing else said
    bool kept;
  };
  // The two locale notices begin alike and differ only in how they end: the one reporting a
  // successful switch is dropped, the one reporting failure is kept.
  const Notice notices[] = {
      {QtWarningMsg, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-tester'",
       "runtime-tester", false},
      {QtWarningMsg,
       "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not "
       "UTF-8.\nQt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.",
       "has switched to", false},
      {QtWarningMsg,
       "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not "
       "UTF-8.\nQt depends on a UTF-8 locale, but has failed to switch to one.",
       "has failed to switch to one", true},
      {QtWarningMsg, "could not connect to display :0", "could not connect", true},
      {QtCriticalMsg, "XDG_RUNTIME_DIR not set, defaulting to nothing", "defaulting to nothing",
       true},
      // Another trouble of the same kind, and the mended notice's own words in a message of a
      // graver kind.
      {QtWarningMsg,
       "QStandardPaths: wrong permissions on runtime directory /tmp/runtime-shared, 0777 instead "
       "of 0700",
       "runtime-shared", true},
      {QtCriticalMsg,
       "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-critical'",
       "runtime-critical", true},
  };
  StderrCapture captured;
  {
    // Lives inside the capture and in a scope of its own, so that the warning after the block
    // tests that its destruction lets messages through again.
    const qt_backend::QuietQtNotices quiet;
    for (const Notice& notice : notices) {
      // Only QtCriticalMsg is told apart; an entry of any other type would be sent as a warning.
      if (notice.type == QtCriticalMsg)
        qCritical("%s", notice.text);
      else
        qWarning("%s", notice.text);
    }
  }
  qWarning("said once the notices are no longer kept quiet");

  const std::string text = captured.Text();
  for (const Notice& notice : notices)
    EXPECT_EQ(text.find(notice.marker) != std::string::npos, notice.kept) << notice.text << "\n"
                                                                          << text;
  EXPECT_NE(text.find("no longer kept quiet"), std::string::npos) << text;
}

}  // namespace
