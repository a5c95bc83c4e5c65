#include "backends/qt/QtNotices.h"

#include <QString>

namespace qt_backend {

namespace {

QtMessageHandler next_handler = nullptr;

// Each of these tells of a fault in the environment that Qt has mended by itself: without
// XDG_RUNTIME_DIR it makes a private folder of its own (the program keeps nothing there), and in
// a locale whose character set is not UTF-8 it switches the character set to UTF-8, the one the
// program's captions are in. A notice that Qt could not mend it is kept.
bool MendedByQt(QtMsgType type, const QString& text) {
  if (type != QtWarningMsg)
    return false;
  return text.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ") ||
         (text.startsWith(u"Detected locale ") && text.contains(u"has switched to"));
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!MendedByQt(type, text))
    next_handler(type, context, text);
}

}  // namespace

QuietQtNotices::QuietQtNotices() : previous_(qInstallMessageHandler(Filter)) {
  next_handler = previous_;
}

QuietQtNotices::~QuietQtNotices() {
  qInstallMessageHandler(previous_);
}

}  // namespace qt_backend
