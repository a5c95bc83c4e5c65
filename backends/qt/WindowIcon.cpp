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

constexpr std::array<std::string_view, 2> kIconResources{"MAINICON", "ICON_PNG"};

// Every size the file holds, so that the window manager picks the one it shows best.
QIcon DecodeIcon(std::span<const std::byte> bytes) {
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  QIcon icon;
  do {
    const QImage image = reader.read();
    if (image.isNull())
      break;
    icon.addPixmap(QPixmap::fromImage(image));
  } while (reader.jumpToNextImage());
  return icon;
}

QIcon IconResource(const ResourceStore& resources, std::string_view name) {
  try {
    return DecodeIcon(resources.Find(name));
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

QIcon WindowIconFrom(const ResourceStore& resources) {
  for (std::string_view name : kIconResources) {
    QIcon icon = IconResource(resources, name);
    if (!icon.isNull())
      return icon;
  }
  return {};
}

}  // namespace qt_backend
