#include "backends/qt/Display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "desktop/Exception.h"

namespace qt_backend {

namespace {

// libxcb's XCB_CONN_CLOSED_PARSE_ERR and XCB_CONN_CLOSED_INVALID_SCREEN: a DISPLAY that names
// no display, and one whose screen the server lacks.
constexpr int kXcbParseError = 5;
constexpr int kXcbInvalidScreen = 6;

// How long a display server may take to answer a new connection. A forwarded display over a slow
// link answers within a second or two.
constexpr std::chrono::seconds kAnswerTime{5};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string joined;
  for (const std::string& part : parts)
    joined += (joined.empty() ? "" : separator) + part;
  return joined;
}

// The library a plugin talks to its server through, opened at run time: where the plugin is not
// installed, neither may its library be, and the program must not need it to start.
class SharedLibrary {
 public:
  explicit SharedLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
  ~SharedLibrary() {
    if (handle_ != nullptr)
      dlclose(handle_);
  }
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  template <class Function>
  Function* Find(const char* symbol) const {
    void* address = handle_ == nullptr ? nullptr : dlsym(handle_, symbol);
    Function* function = nullptr;
    std::memcpy(&function, &address, sizeof function);
    return function;
  }

 private:
  void* handle_;
};

// Connects as the Wayland plugin would, from WAYLAND_DISPLAY and XDG_RUNTIME_DIR, waits for the
// compositor's first answer, and leaves.
std::optional<std::string> WhyCompositorUnusable() {
  const std::string display = "WAYLAND_DISPLAY \"" + Variable("WAYLAND_DISPLAY") + "\"";
  const SharedLibrary library("libwayland-client.so.0");
  auto* connect = library.Find<void*(const char*)>("wl_display_connect");
  auto* roundtrip = library.Find<int(void*)>("wl_display_roundtrip");
  auto* disconnect = library.Find<void(void*)>("wl_display_disconnect");
  void* connection = connect == nullptr || roundtrip == nullptr || disconnect == nullptr
                         ? nullptr
                         : connect(nullptr);
  if (connection == nullptr)
    return "no Wayland compositor answers at " + display;
  const int answered = roundtrip(connection);
  disconnect(connection);
  if (answered < 0)
    return "the Wayland compositor at " + display + " closed the connection";
  return std::nullopt;
}

// What is written to the standard error stream while one of these lives, kept from the terminal.
class StderrCapture {
 public:
  StderrCapture() : file_(memfd_create("mirror-gray-stderr", MFD_CLOEXEC)), saved_(dup(2)) {
    std::fflush(stderr);
    if (file_ >= 0 && saved_ >= 0)
      dup2(file_, 2);
  }
  ~StderrCapture() {
    Restore();
    if (file_ >= 0)
      close(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string Text() {
    Restore();
    std::string text;
    char buffer[512];
    for (off_t at = 0;;) {
      const ssize_t got = file_ < 0 ? 0 : pread(file_, buffer, sizeof buffer, at);
      if (got <= 0)
        break;
      text.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0)
      return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  int file_;
  int saved_;
};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The parts of what libxcb hands over that the check reads: xcb_screen_t, xcb_screen_iterator_t
// and xcb_format_t, laid out as the X protocol fixes them.
struct XcbScreen {
  std::uint32_t window_colormap_pixels_and_masks[5];
  std::uint16_t sizes_and_maps[6];
  std::uint32_t root_visual;
  std::uint8_t backing_stores;
  std::uint8_t save_unders;
  std::uint8_t root_depth;
  std::uint8_t allowed_depths_len;
};
static_assert(sizeof(XcbScreen) == 40);

struct XcbScreenIterator {
  XcbScreen* data;
  int rem;
  int index;
};

struct XcbFormat {
  std::uint8_t depth;
  std::uint8_t bits_per_pixel;
  std::uint8_t scanline_pad;
  std::uint8_t pad[5];
};
static_assert(sizeof(XcbFormat) == 8);

// The functions of libxcb that the check calls; each is null where the library lacks it.
struct Xcb {
  explicit Xcb(const SharedLibrary& library)
      : connect(library.Find<void*(const char*, int*)>("xcb_connect")),
        has_error(library.Find<int(void*)>("xcb_connection_has_error")),
        get_setup(library.Find<const void*(void*)>("xcb_get_setup")),
        roots_length(library.Find<int(const void*)>("xcb_setup_roots_length")),
        roots(library.Find<XcbScreenIterator(const void*)>("xcb_setup_roots_iterator")),
        next_screen(library.Find<void(XcbScreenIterator*)>("xcb_screen_next")),
        formats(library.Find<const XcbFormat*(const void*)>("xcb_setup_pixmap_formats")),
        formats_length(library.Find<int(const void*)>("xcb_setup_pixmap_formats_length")),
        disconnect(library.Find<void(void*)>("xcb_disconnect")) {}

  bool Complete() const {
    return connect != nullptr && has_error != nullptr && get_setup != nullptr &&
           roots_length != nullptr && roots != nullptr && next_screen != nullptr &&
           formats != nullptr && formats_length != nullptr && disconnect != nullptr;
  }

  void* (*connect)(const char*, int*);
  int (*has_error)(void*);
  const void* (*get_setup)(void*);
  int (*roots_length)(const void*);
  XcbScreenIterator (*roots)(const void*);
  void (*next_screen)(XcbScreenIterator*);
  const XcbFormat* (*formats)(const void*);
  int (*formats_length)(const void*);
  void (*disconnect)(void*);
};

// Qt paints a window into an image of the screen's own pixels. Where a pixel has fewer bits than
// this, it has no such image and paints nothing, or, on a gray screen, loses the picture's colours.
constexpr int kLeastBitsPerPixel = 16;

// The bits a pixel of `screen`'s root window takes, as the server keeps them; `screen` is one the
// server has, and every server lists the pixel format of each depth it has.
int BitsPerPixel(const Xcb& xcb, const void* setup, int screen) {
  XcbScreenIterator roots = xcb.roots(setup);
  for (int index = 0; index < screen; ++index)
    xcb.next_screen(&roots);
  const XcbFormat* formats = xcb.formats(setup);
  for (int index = 0; index < xcb.formats_length(setup); ++index) {
    if (formats[index].depth == roots.data->root_depth)
      return formats[index].bits_per_pixel;
  }
  return roots.data->root_depth;
}

// Connects as the xcb plugin would, from DISPLAY and XAUTHORITY, and leaves. An X server that
// answers but refuses the connection tells why on the standard error stream, through libxcb;
// that reason goes into the program's own message instead.
std::optional<std::string> WhyXServerUnusable() {
  const SharedLibrary library("libxcb.so.1");
  const Xcb xcb(library);
  const std::string display = "DISPLAY \"" + Variable("DISPLAY") + "\"";
  if (!xcb.Complete())
    return "no X server answers at " + display + " (libxcb is missing)";
  int screen = 0;
  StderrCapture server_says;
  void* connection = xcb.connect(nullptr, &screen);
  const std::string refusal = Trimmed(server_says.Text());
  const int error = xcb.has_error(connection);
  // Qt would take a screen that is not there as one that is, and abort.
  const bool has_screen = error == 0 && screen < xcb.roots_length(xcb.get_setup(connection));
  const int bits = has_screen ? BitsPerPixel(xcb, xcb.get_setup(connection), screen) : 0;
  xcb.disconnect(connection);
  if (has_screen && bits >= kLeastBitsPerPixel)
    return std::nullopt;
  if (has_screen)
    return "the X server at " + display + " has " + std::to_string(bits) +
           " bits per pixel on screen " + std::to_string(screen) + ", and the window needs " +
           std::to_string(kLeastBitsPerPixel) + " or more (a colour depth of 16 or 24)";
  if (error == 0 || error == kXcbInvalidScreen)
    return "the X server at " + display + " has no screen " + std::to_string(screen) +
           " (its screens are numbered from 0)";
  if (error == kXcbParseError)
    return display + " is not the name of an X display, such as \":0\"";
  if (!refusal.empty())
    return "the X server at " + display + " refused the connection (\"" + refusal +
           "\"): XAUTHORITY must name the X authority file of the user whose desktop it is";
  return "no X server answers at " + display;
}

// A file descriptor closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const std::string& text) {
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t did = write(fd, text.data() + written, text.size() - written);
    if (did <= 0)
      return;
    written += static_cast<std::size_t>(did);
  }
}

// Why a display cannot be used, and whether it took the whole answer time to find out: a wait
// the user sat through is explained even where another display is used instead.
struct Unusable {
  std::string reason;
  bool waited = false;
};

std::optional<Unusable> Found(std::optional<std::string> reason) {
  if (!reason)
    return std::nullopt;
  return Unusable{*std::move(reason)};
}

// What `check` says, or `silent` when it has not said it within the time limit. libxcb and
// libwayland wait for a server's first answer without one, so that a server that takes the
// connection but never answers (a stopped one, a dead forwarded display) would hold the program
// silently forever; the check runs in a child process, which can be ended where a blocked call
// cannot.
std::optional<Unusable> WithinAnswerTime(std::optional<std::string> (*check)(),
                                         const std::string& silent) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return Found(check());
  Descriptor reading(ends[0]);
  Descriptor writing(ends[1]);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0)
    return Found(check());
  if (child == 0) {
    const std::optional<std::string> reason = check();
    WriteAll(writing.Get(), reason ? "!" + *reason : std::string("="));
    _exit(0);
  }
  writing.Reset();
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{reading.Get(), POLLIN, 0};
    const int readable = left.count() <= 0 ? 0 : poll(&ready, 1, static_cast<int>(left.count()));
    if (readable == 0)
      break;
    if (readable < 0) {
      ended = errno != EINTR;
      continue;
    }
    char buffer[512];
    const ssize_t got = read(reading.Get(), buffer, sizeof buffer);
    if (got > 0)
      said.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR)
      ended = true;
  }
  if (!ended)
    kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (!ended)
    return Unusable{silent + " (waited " + std::to_string(kAnswerTime.count()) + " s)", true};
  if (said.empty())
    return Unusable{silent + " (the check ended abnormally)"};
  if (said[0] == '=')
    return std::nullopt;
  return Unusable{said.substr(1)};
}

// The folders Qt looks for platform plugins in, QT_PLUGIN_PATH's among them.
QStringList PlatformPluginFolders() {
  QStringList folders;
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
    folders << qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
  for (const QString& path : QCoreApplication::libraryPaths())
    folders << path + QStringLiteral("/platforms");
  return folders;
}

// Read from each plugin's metadata, as Qt's own factory does, without loading any.
bool HasPlatformPlugin(const std::string& platform) {
  const QString key = QString::fromStdString(platform);
  for (const QString& folder : PlatformPluginFolders()) {
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
      const QJsonArray keys = QPluginLoader(file.absoluteFilePath())
                                  .metaData()
                                  .value(QStringLiteral("MetaData"))
                                  .toObject()
                                  .value(QStringLiteral("Keys"))
                                  .toArray();
      for (const QJsonValue& plugin_key : keys) {
        if (plugin_key.toString().compare(key, Qt::CaseInsensitive) == 0)
          return true;
      }
    }
  }
  return false;
}

bool IsWayland(const std::string& platform) {
  return platform.starts_with("wayland");
}

std::optional<Unusable> WhyUnusable(const std::string& platform) {
  if (!HasPlatformPlugin(platform)) {
    if (IsWayland(platform))
      return Unusable{"Qt's Wayland platform plugin is not installed (package qt6-wayland)"};
    return Unusable{"Qt has no platform plugin \"" + platform + "\" (named by QT_QPA_PLATFORM)"};
  }
  // Without XDG_RUNTIME_DIR, Wayland's library would say so on the terminal, and the user twice.
  if (IsWayland(platform) && !Variable("WAYLAND_DISPLAY").starts_with('/') &&
      Variable("XDG_RUNTIME_DIR").empty())
    return Unusable{"XDG_RUNTIME_DIR, where the Wayland compositor's socket lives, is not set"};
  if (IsWayland(platform))
    return WithinAnswerTime(WhyCompositorUnusable, "the Wayland compositor at WAYLAND_DISPLAY \"" +
                                                       Variable("WAYLAND_DISPLAY") +
                                                       "\" does not answer");
  if (platform == "xcb")
    return WithinAnswerTime(WhyXServerUnusable, "the X server at DISPLAY \"" + Variable("DISPLAY") +
                                                    "\" does not answer");
  return std::nullopt;
}

// A platform for Qt: its name, and the entry of QT_QPA_PLATFORM that names it, options and all.
struct Candidate {
  std::string name;
  std::string entry;
};

// Qt's own order: Wayland before X where a session offers both.
std::vector<Candidate> SessionPlatforms() {
  std::vector<Candidate> platforms;
  if (!Variable("WAYLAND_DISPLAY").empty())
    platforms.push_back({"wayland", "wayland"});
  if (!Variable("DISPLAY").empty())
    platforms.push_back({"xcb", "xcb"});
  return platforms;
}

// "wayland;xcb:option=value" names wayland and xcb.
std::vector<Candidate> NamedPlatforms(const std::string& list) {
  std::vector<Candidate> platforms;
  for (const QString& entry : QString::fromStdString(list).split(u';', Qt::SkipEmptyParts))
    platforms.push_back({entry.section(u':', 0, 0).toLower().toStdString(), entry.toStdString()});
  return platforms;
}

// Where the window opens in place of the display that never answered.
std::string Described(const std::string& platform) {
  if (IsWayland(platform))
    return "Wayland instead, at WAYLAND_DISPLAY \"" + Variable("WAYLAND_DISPLAY") + "\"";
  if (platform == "xcb")
    return "X instead, at DISPLAY \"" + Variable("DISPLAY") + "\"";
  return "Qt's platform \"" + platform + "\" instead";
}

std::string Sentence(std::string text) {
  if (!text.empty())
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

std::optional<std::string> ChoosePlatform() {
  const std::string requested = Variable("QT_QPA_PLATFORM");
  const std::vector<Candidate> candidates =
      requested.empty() ? SessionPlatforms() : NamedPlatforms(requested);
  if (candidates.empty())
    throw Exception(
        "No display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Start the "
        "program from a desktop session (over ssh, connect with 'ssh -X').");
  std::vector<Candidate> usable;
  std::vector<std::string> reasons;
  std::vector<std::string> waited;
  for (const Candidate& candidate : candidates) {
    if (std::optional<Unusable> unusable = WhyUnusable(candidate.name)) {
      if (unusable->waited)
        waited.push_back(unusable->reason);
      reasons.push_back(std::move(unusable->reason));
    } else {
      usable.push_back(candidate);
    }
  }
  if (usable.empty())
    throw Exception("No display to open the window on: " + Join(reasons, "; ") + ".");
  // Qt would otherwise try the unusable ones first: it warns about each, and one that never
  // answers holds it forever.
  std::vector<std::string> entries;
  for (const Candidate& candidate : usable)
    entries.push_back(candidate.entry);
  setenv("QT_QPA_PLATFORM", Join(entries, ";").c_str(), 1);
  if (waited.empty())
    return std::nullopt;
  return Sentence(Join(waited, "; ")) + ": the window opens on " + Described(usable.front().name) +
         ".";
}

}  // namespace qt_backend
