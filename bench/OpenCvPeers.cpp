// OpenCV's flips and gray beside ours, on one thread as our transforms run. The flips work in
// place on a 4-channel picture like ours; the gray uses OpenCV's own weights and writes one
// channel into a picture made once.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/BenchPictures.h"

namespace {

cv::Mat MakeMat(const benchmark::State& state) {
  cv::Mat picture(HeightOf(state), WidthOf(state), CV_8UC4);
  for (int y = 0; y < picture.rows; ++y)
    FillRow(picture.ptr(y), static_cast<std::ptrdiff_t>(picture.cols) * 4, y);
  return picture;
}

// flipCode as OpenCV counts it: 1 about the vertical axis, 0 about the horizontal, -1 both.
template <int flip_code>
void OpenCvFlip(benchmark::State& state) {
  cv::setNumThreads(1);
  cv::Mat picture = MakeMat(state);
  for (auto _ : state) {
    cv::flip(picture, picture, flip_code);
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

void OpenCvGray(benchmark::State& state) {
  cv::setNumThreads(1);
  const cv::Mat picture = MakeMat(state);
  cv::Mat gray(picture.rows, picture.cols, CV_8UC1);
  for (auto _ : state) {
    cv::cvtColor(picture, gray, cv::COLOR_BGRA2GRAY);
    benchmark::ClobberMemory();
  }
  CountPictureBytes(state);
}

}  // namespace

BENCHMARK(OpenCvFlip<1>)->Name("Peer_OpenCvFlipLeftRight")->Apply(PictureSizes);
BENCHMARK(OpenCvFlip<0>)->Name("Peer_OpenCvFlipTopBottom")->Apply(PictureSizes);
BENCHMARK(OpenCvFlip<-1>)->Name("Peer_OpenCvFlipBoth")->Apply(PictureSizes);
BENCHMARK(OpenCvGray)->Name("Peer_OpenCvGray")->Apply(PictureSizes);
