// The fast PNG reader gives exactly the pixels SDL_image gives, for every row filter and
// both colour types it takes, and leaves every other kind of PNG, and every damaged one,
// to SDL_image (so SDL_image's errors are the ones reported).

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics/internal/PngDecode.h"
#include "support/TestGame.h"

namespace kb {
namespace {

using Bytes = std::vector<unsigned char>;

void PutBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& body, bool breakCrc = false) {
  PutBig32(out, static_cast<std::uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))) ^ (breakCrc ? 1u : 0u));
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// How a test PNG is written: its colour type, depth and interlacing, each row's filter
// (cycling), the image data cut into chunks of `idatSize` bytes, and extra chunks.
struct PngSpec {
  int colour = 6;  // 6 RGBA, 2 RGB, 3 palette
  int depth = 8;
  int interlace = 0;
  std::vector<int> filters = {0};
  std::size_t idatSize = 0;  // 0: all in one chunk
  std::vector<std::string> extraChunks;  // written before the image data, with a small body
  bool breakDataCrc = false;
  std::size_t cutTail = 0;  // bytes cut off the end of the file
  std::size_t cutData = 0;  // bytes cut off the end of the compressed data
};

constexpr int kW = 13, kH = 9;

// A small image whose channels vary across, down and between channels, so every filter's
// predictor matters; written as `spec` says.
Bytes MakePng(const PngSpec& spec) {
  const int channels = spec.colour == 6 ? 4 : spec.colour == 2 ? 3 : 1;
  const int bpp = channels * (spec.depth / 8);
  const int rowBytes = kW * bpp;
  std::vector<Bytes> rows(kH, Bytes(static_cast<std::size_t>(rowBytes)));
  for (int y = 0; y < kH; ++y)
    for (int i = 0; i < rowBytes; ++i)
      rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(i)] =
          static_cast<unsigned char>((y * 37 + i * 11 + (i % 4) * 60 + (y * i) % 7) & 0xFF);
  Bytes raw;
  for (int y = 0; y < kH; ++y) {
    const int filter = spec.filters[static_cast<std::size_t>(y) % spec.filters.size()];
    raw.push_back(static_cast<unsigned char>(filter));
    for (int i = 0; i < rowBytes; ++i) {
      const int x = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(i)];
      const int a = i >= bpp ? rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(i - bpp)] : 0;
      const int b = y > 0 ? rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(i)] : 0;
      const int c = y > 0 && i >= bpp ? rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(i - bpp)] : 0;
      const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
      raw.push_back(static_cast<unsigned char>((x - predicted) & 0xFF));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(packedSize - spec.cutData);

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig32(header, kW);
  PutBig32(header, kH);
  header.insert(header.end(), {static_cast<unsigned char>(spec.depth), static_cast<unsigned char>(spec.colour), 0, 0,
                               static_cast<unsigned char>(spec.interlace)});
  PutChunk(png, "IHDR", header);
  if (spec.colour == 3) {
    Bytes palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {static_cast<unsigned char>(i), 0, static_cast<unsigned char>(255 - i)});
    PutChunk(png, "PLTE", palette);
  }
  for (const std::string& type : spec.extraChunks) PutChunk(png, type.c_str(), Bytes(6, 0x01));
  const std::size_t step = spec.idatSize ? spec.idatSize : packed.size();
  for (std::size_t at = 0; at < packed.size(); at += step) {
    const Bytes part(packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(std::min(packed.size(), at + step)));
    PutChunk(png, "IDAT", part, spec.breakDataCrc);
  }
  PutChunk(png, "IEND", {});
  png.resize(png.size() - spec.cutTail);
  return png;
}

// SDL_image's reading of the same bytes, as the game converts it (RGBA bytes).
SDL_Surface* ReadWithSdlImage(const Bytes& png) {
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

int PixelsDiffering(SDL_Surface* a, SDL_Surface* b) {
  int differing = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (static_cast<const std::uint32_t*>(a->pixels)[y * a->pitch / 4 + x] !=
          static_cast<const std::uint32_t*>(b->pixels)[y * b->pitch / 4 + x])
        ++differing;
  return differing;
}

TEST(PngDecode, PlainPngsComeOutAsSdlImageReadsThem) {
  struct Case {
    const char* what;
    PngSpec spec;
  };
  const Case cases[] = {
      {"RGBA, no filter", {6, 8, 0, {0}}},
      {"RGBA, sub", {6, 8, 0, {1}}},
      {"RGBA, up", {6, 8, 0, {2}}},
      {"RGBA, average", {6, 8, 0, {3}}},
      {"RGBA, Paeth", {6, 8, 0, {4}}},
      {"RGBA, every filter by turns", {6, 8, 0, {4, 3, 2, 1, 0}}},
      {"RGB, every filter by turns", {2, 8, 0, {0, 1, 2, 3, 4}}},
      {"RGBA, data in chunks of 7 bytes", {6, 8, 0, {4, 1}, 7}},
      {"RGB with ancillary chunks and a suggested palette", {2, 8, 0, {2}, 0, {"gAMA", "tEXt", "PLTE"}}},
  };
  for (const Case& c : cases) {
    const Bytes png = MakePng(c.spec);
    SDL_Surface* expected = ReadWithSdlImage(png);
    ASSERT_NE(expected, nullptr) << c.what << ": " << IMG_GetError();
    SDL_Surface* fast = DecodePlainPng(png.data(), png.size());
    ASSERT_NE(fast, nullptr) << c.what << ": the fast reader should take it";
    EXPECT_EQ(fast->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888)) << c.what;
    ASSERT_EQ(fast->w, kW);
    ASSERT_EQ(fast->h, kH);
    EXPECT_EQ(PixelsDiffering(fast, expected), 0) << c.what;
    SDL_FreeSurface(fast);
    SDL_FreeSurface(expected);
  }
}

TEST(PngDecode, OtherKindsAndDamagedFilesAreLeftToSdlImage) {
  struct Case {
    const char* what;
    PngSpec spec;
  };
  PngSpec badCrc, cutShort, noEnd, shortData, unknownCritical, keyed;
  badCrc.breakDataCrc = true;
  cutShort.cutTail = 20;  // into the image data
  noEnd.cutTail = 12;     // the closing chunk gone
  shortData.cutData = 3;  // the compressed stream ends early (its checksum with it)
  unknownCritical.extraChunks = {"QQQQ"};
  keyed.colour = 2;
  keyed.extraChunks = {"tRNS"};
  const Case cases[] = {
      {"16 bits a channel", {6, 16, 0, {0}}},
      {"a palette", {3, 8, 0, {0}}},
      {"interlaced", {6, 8, 1, {0}}},
      {"a colour key", keyed},
      {"a damaged checksum", badCrc},
      {"cut short", cutShort},
      {"without its end", noEnd},
      {"compressed data cut short", shortData},
      {"an unknown critical chunk", unknownCritical},
  };
  for (const Case& c : cases) {
    const Bytes png = MakePng(c.spec);
    SDL_Surface* fast = DecodePlainPng(png.data(), png.size());
    EXPECT_EQ(fast, nullptr) << c.what;
    if (fast) SDL_FreeSurface(fast);
  }
  const Bytes notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(DecodePlainPng(notPng.data(), notPng.size()), nullptr);
  EXPECT_EQ(DecodePlainPng(nullptr, 0), nullptr);
}

TEST(PngDecode, DecodingIntoPixelsChecksTheSizeTheCallerExpects) {
  test::TestGame game;  // for a temporary folder
  const std::string file = game.dataDir() + "/plain.png";
  const Bytes png = MakePng({6, 8, 0, {4, 2}});
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  SDL_Surface* expected = ReadWithSdlImage(png);
  ASSERT_NE(expected, nullptr);
  const int pitch = kW * 4 + 8;  // rows further apart than the image is wide
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch / 4 * kH), 0xDEADBEEFu);
  EXPECT_FALSE(DecodePlainPngInto(file, kW + 1, kH, pixels.data(), pitch)) << "another width";
  EXPECT_FALSE(DecodePlainPngInto(file, kW, kH, pixels.data(), kW * 4 - 4)) << "rows too short";
  EXPECT_FALSE(DecodePlainPngInto(game.dataDir() + "/missing.png", kW, kH, pixels.data(), pitch));
  ASSERT_TRUE(DecodePlainPngInto(file, kW, kH, pixels.data(), pitch));
  SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kW, kH, 32, pitch, SDL_PIXELFORMAT_ABGR8888);
  EXPECT_EQ(PixelsDiffering(into, expected), 0);
  EXPECT_EQ(pixels[kW], 0xDEADBEEFu) << "the bytes past a row are left alone";
  SDL_FreeSurface(into);
  SDL_FreeSurface(expected);
}

}  // namespace
}  // namespace kb
