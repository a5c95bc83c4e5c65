// Qt's mirrors and gray beside ours. QImage::mirror works in place on a 32-bit picture like
// ours; Qt has no in-place gray that can be run twice, so each call makes a new 8-bit picture,
// as an application would.
#include <benchmark/benchmark.h>

#include <QImage>

#include "bench/BenchPictures.h"

namespace {

QImage MakeImage(const benchmark::State& state) {
  QImage picture(WidthOf(state), HeightOf(state), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    FillRow(picture.scanLine(y), static_cast<std::ptrdiff_t>(picture.width()) * 4, y);
  return picture;
}

template <bool horizontally, bool vertically>
void QtMirror(benchmark::State& state) {
  QImage picture = MakeImage(state);
  for (auto _ : state) {
    picture.mirror(horizontally, vertically);
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

void QtGray(benchmark::State& state) {
  const QImage picture = MakeImage(state);
  for (auto _ : state) {
    QImage gray = picture.convertedTo(QImage::Format_Grayscale8);
    benchmark::DoNotOptimize(gray.constBits());
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

}  // namespace

BENCHMARK(QtMirror<true, false>)->Name("Peer_QtMirrorLeftRight")->Apply(PictureSizes);
BENCHMARK(QtMirror<false, true>)->Name("Peer_QtMirrorTopBottom")->Apply(PictureSizes);
BENCHMARK(QtMirror<true, true>)->Name("Peer_QtMirrorBoth")->Apply(PictureSizes);
BENCHMARK(QtGray)->Name("Peer_QtGray")->Apply(PictureSizes);
