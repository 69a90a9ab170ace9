// The editor's start-up pictures splash.imgs: any bytes split into their PNG
// pictures, the pictures joined into a file again, which must split into the
// same pictures; the picture the window would show is decoded.
#include <cstdio>
#include <cstdlib>

#include "editor/core/splash_images.h"
#include "fuzz/fuzz_target.h"
#include "graphics/pictures/png_files.h"

namespace {

void Run(std::span<const uint8_t> input) {
  const auto pictures = editor::SplitSplashImages(input, "splash.imgs");
  std::vector<std::vector<uint8_t>> copies;
  for (const auto& p : pictures) copies.emplace_back(p.begin(), p.end());
  const std::vector<uint8_t> again = editor::JoinSplashImages(copies);
  const auto split_again = editor::SplitSplashImages(again, "again");
  if (split_again.size() != pictures.size()) std::abort();
  for (size_t i = 0; i < pictures.size(); ++i)
    if (!std::equal(pictures[i].begin(), pictures[i].end(), split_again[i].begin(), split_again[i].end())) std::abort();
  if (!pictures.empty()) graphics::DecodePng(pictures.back(), "splash.imgs");
}

std::vector<fuzz::Seed> Seeds() {
  graphics::TRgbImage small{9, 4, {}};
  for (int i = 0; i < 9 * 4 * 3; ++i) small.rgb.push_back(static_cast<uint8_t>(i * 29 % 256));
  graphics::TRgbImage flat{16, 2, std::vector<uint8_t>(16 * 2 * 3, 200)};
  return {{"two.imgs", editor::JoinSplashImages({graphics::EncodePng(small), graphics::EncodePng(flat)})},
          {"none.imgs", editor::JoinSplashImages({})}};
}

}  // namespace

QUEL_FUZZ_TARGET(splash_images, &Run, &Seeds);
