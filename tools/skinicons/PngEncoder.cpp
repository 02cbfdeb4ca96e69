/*
 * Encodes an RGBA picture as a PNG in memory and writes it to disk. Encode filters each row
 * against its neighbours, compresses all rows as one zlib stream and wraps it in chunks; Write
 * saves the result and takes an empty one as failure.
 */
#include "tools/skinicons/PngEncoder.h"

#include <array>
#include <cstdlib>
#include <fstream>

#include <zlib.h>

namespace skinicons {
namespace {

// Most significant byte first, as PNG requires: 360 becomes 0, 0, 1, 104.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers tag and data but not the length, so it starts here.
  const size_t start = out.size();
  out.insert(out.end(), tag, tag + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

uint8_t Paeth(int a, int b, int c) {
  // For a 10, b 20, c 12: p is 18, the differences are 8, 2 and 6, and b wins. Ties must go to a,
  // then b, because decoders repeat the same choice.
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

std::vector<uint8_t> PngEncoder::Encode(const IconImage& image) {
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<size_t>(image.height));
  // The row above the first counts as zeros.
  std::vector<uint8_t> prev(stride, 0);
  std::array<std::vector<uint8_t>, 5> rows;
  for (auto& r : rows) r.resize(stride);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.At(0, y);
    // The usual heuristic: the filter whose output, read as signed bytes, sums smallest.
    size_t best = 0;
    long bestCost = -1;
    for (size_t f = 0; f < rows.size(); ++f) {
      long cost = 0;
      for (size_t i = 0; i < stride; ++i) {
        const int a = i >= 4 ? row[i - 4] : 0, b = prev[i], c = i >= 4 ? prev[i - 4] : 0;
        const int predictor = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : Paeth(a, b, c);
        // Wraps modulo 256: 5 - 10 is stored as 251 and costs 5.
        const auto v = static_cast<uint8_t>(row[i] - predictor);
        rows[f][i] = v;
        cost += v < 128 ? v : 256 - v;
      }
      if (bestCost < 0 || cost < bestCost) {
        bestCost = cost;
        best = f;
      }
    }
    raw.push_back(static_cast<uint8_t>(best));
    raw.insert(raw.end(), rows[best].begin(), rows[best].end());
    // Keeps the unfiltered bytes, which the predictors work from.
    prev.assign(row, row + stride);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as capacity and comes out as the real length.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  return out;
}

bool PngEncoder::Write(const std::string& path, const IconImage& image, std::string& error) {
  const std::vector<uint8_t> bytes = Encode(image);
  if (bytes.empty()) {
    error = path + ": the pixels could not be compressed";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close, so a failed open, write or flush all end here.
  if (!out) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace skinicons
