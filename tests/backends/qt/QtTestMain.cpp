#include <gtest/gtest.h>

#include <QApplication>

// Documented with QKeySequence, though its header declares it only for the documentation.
void qt_set_sequence_auto_mnemonic(bool on);

// Every test shares one application object on Qt's offscreen screen: no display is needed, there
// is no window frame, and a logical pixel is a device pixel.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qunsetenv("QT_SCALE_FACTOR");
  QApplication application(argc, argv);
  // As on X11 and Windows, Alt with an underlined letter presses; offscreen it would not.
  qt_set_sequence_auto_mnemonic(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
