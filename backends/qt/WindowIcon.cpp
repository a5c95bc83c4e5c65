#include "backends/qt/WindowIcon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <array>
#include <span>
#include <string_view>

#include "desktop/Exception.h"

namespace qt_backend {

namespace {

// The drawn sizes first; the Windows icon only where a program carries none of them. These are
// the sizes of title bars, task bars and window lists, at single and double density; what shows
// an icon larger, a dock or an app grid, takes it from the desktop entry's icon theme.
constexpr std::array<std::string_view, 5> kSizedIcons{"ICON_16", "ICON_24", "ICON_32", "ICON_48",
                                                      "ICON_64"};
constexpr std::string_view kWindowsIcon = "MAINICON";

// Every size the file holds, so that the window manager picks the one it shows best.
void AddImages(QIcon& icon, std::span<const std::byte> bytes) {
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  do {
    const QImage image = reader.read();
    if (image.isNull())
      break;
    icon.addPixmap(QPixmap::fromImage(image));
  } while (reader.jumpToNextImage());
}

void AddIconResource(QIcon& icon, const ResourceStore& resources, std::string_view name) {
  try {
    AddImages(icon, resources.Find(name));
  } catch (const Exception&) {
    // A missing size leaves the others to be shown.
  }
}

}  // namespace

QIcon WindowIconFrom(const ResourceStore& resources) {
  QIcon icon;
  for (std::string_view name : kSizedIcons)
    AddIconResource(icon, resources, name);
  if (icon.isNull())
    AddIconResource(icon, resources, kWindowsIcon);
  return icon;
}

}  // namespace qt_backend
