#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryFile>

#include "tests/backends/qt/OffscreenScreens.h"

// Documented with QKeySequence, though its header declares it only for the documentation.
void qt_set_sequence_auto_mnemonic(bool on);

namespace {

// The offscreen platform with those screens, from a configuration file that `file` holds: each
// test process, run side by side with others, writes its own.
QByteArray OffscreenPlatform(QTemporaryFile& file) {
  QJsonArray screens;
  for (const QRect& screen : kOffscreenScreens) {
    // Screens without a name of their own are taken as one.
    screens.append(QJsonObject{{"name", QString("screen %1").arg(screens.size())},
                               {"x", screen.x()},
                               {"y", screen.y()},
                               {"width", screen.width()},
                               {"height", screen.height()}});
  }
  if (!file.open() || file.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson()) < 0 ||
      !file.flush())
    qFatal("cannot write the offscreen screens to %s", qPrintable(file.fileName()));
  return "offscreen:configfile=" + file.fileName().toUtf8();
}

}  // namespace

// Every test shares one application object on Qt's offscreen screens: no display is needed, the
// frame is the platform's own thin one, and a logical pixel is a device pixel.
int main(int argc, char** argv) {
  QTemporaryFile screens;
  qputenv("QT_QPA_PLATFORM", OffscreenPlatform(screens));
  qunsetenv("QT_SCALE_FACTOR");
  QApplication application(argc, argv);
  // As on X11 and Windows, Alt with an underlined letter presses; offscreen it would not.
  qt_set_sequence_auto_mnemonic(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
