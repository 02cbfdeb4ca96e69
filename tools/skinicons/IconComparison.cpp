/*
 * Decides whether freshly rendered icons still match a committed atlas. CompareWithAtlas reads the
 * image and its frame table, crops the frame of each expected name and hands it with the fresh
 * icon to CompareIcons. That slides the committed icon over the fresh one, keeps the best
 * placement and measures the pixel differences there. IsChange then holds the measurements against
 * the limits, and Describe turns them into the line that goes into the verdict. One tolerance has
 * to serve all these steps, since the count of changed pixels already depends on it.
 */
#include "tools/skinicons/IconComparison.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/render/PngFile.h"
#include "engine/resources/Resources.h"

namespace skinicons {
namespace {

bool Inside(const IconImage& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

// Premultiplied channel c of the pixel at (x, y), or 0 outside the image.
int Premultiplied(const IconImage& image, int x, int y, int c) {
  // The comparison walks the union of two frames, so coordinates outside either one are normal and
  // read as transparent.
  if (!Inside(image, x, y)) return 0;
  const uint8_t* p = image.At(x, y);
  // Adding 127 rounds to the nearest level: 201 at alpha 128 is 25728 / 255 = 100.9 and gives 101,
  // where plain division would give 100.
  return c == 3 ? p[3] : (p[c] * p[3] + 127) / 255;
}

// Takes the largest channel difference, not the sum. Alpha counts as a channel, so opaque black
// against nothing is 255 although its colour channels agree.
int PixelDifference(const IconImage& fresh, int x, int y, const IconImage& committed, int cx, int cy) {
  int worst = 0;
  for (int c = 0; c < 4; ++c) {
    worst = std::max(worst, std::abs(Premultiplied(fresh, x, y, c) - Premultiplied(committed, cx, cy, c)));
  }
  return worst;
}

bool Visible(const IconImage& image, int x, int y) { return Inside(image, x, y) && image.At(x, y)[3] > 0; }

}  // namespace

// The two limits catch different things: a small new part pushes many levels on few pixels, while
// a 7 % tint moves 200 only to 186, far below pixelLevels, but does so everywhere and raises the
// mean. A value equal to its limit still passes, and worst alone decides nothing.
bool IconDifference::IsChange(const IconTolerance& tolerance) const {
  return sizeChanged || changed > tolerance.changedPixels || mean > tolerance.meanLevels;
}

std::string IconDifference::Describe(const std::string& name, int freshWidth, int freshHeight, int committedWidth,
                                     int committedHeight, const IconTolerance& tolerance) const {
  char line[512];
  // Has to be tested first: CompareIcons returns before measuring in this case, so the other
  // fields hold only their defaults.
  if (sizeChanged) {
    std::snprintf(line, sizeof line, "%s: the fresh icon is %dx%d, the committed one %dx%d (more than %d px apart)",
                  name.c_str(), freshWidth, freshHeight, committedWidth, committedHeight, 2 * tolerance.shift);
    return line;
  }
  if (worst == 0) {
    std::snprintf(line, sizeof line, "%s: no difference (%d visible pixels, committed icon placed at %+d, %+d)",
                  name.c_str(), visible, dx, dy);
    return line;
  }
  const uint8_t* f = freshPixel;
  const uint8_t* c = committedPixel;
  std::snprintf(line, sizeof line,
                "%s: largest difference %d levels at (%d, %d), fresh rgba(%d, %d, %d, %d) against committed "
                "rgba(%d, %d, %d, %d); %d of %d visible pixels past %d levels (limit %d), mean %.2f levels (limit "
                "%.2f), committed icon placed at %+d, %+d",
                name.c_str(), worst, worstX, worstY, f[0], f[1], f[2], f[3], c[0], c[1], c[2], c[3], changed, visible,
                tolerance.pixelLevels, tolerance.changedPixels, mean, tolerance.meanLevels, dx, dy);
  return line;
}

IconDifference CompareIcons(const IconImage& fresh, const IconImage& committed, const IconTolerance& tolerance) {
  IconDifference best;
  // Each side may move by shift, so a dimension may differ by twice that: with a shift of 2,
  // widths 40 and 44 are compared, 40 and 45 are not.
  if (std::abs(fresh.width - committed.width) > 2 * tolerance.shift ||
      std::abs(fresh.height - committed.height) > 2 * tolerance.shift) {
    best.sizeChanged = true;
    return best;
  }
  // The union of both frames, in the fresh frame's coordinates, for a placement (dx, dy).
  auto total = [&](int dx, int dy) {
    long sum = 0;
    // The range covers both frames, so pixels that stick out on either side count too. With fresh
    // 40 wide, committed 41 and dx = -1, x runs from -1 to 39 and x - dx from 0 to 40.
    for (int y = std::min(0, dy); y < std::max(fresh.height, committed.height + dy); ++y) {
      for (int x = std::min(0, dx); x < std::max(fresh.width, committed.width + dx); ++x) {
        sum += PixelDifference(fresh, x, y, committed, x - dx, y - dy);
      }
    }
    return sum;
  };
  long bestSum = std::numeric_limits<long>::max();
  // Tries (2 * shift + 1) squared placements, 25 for a shift of 2. The first is always taken
  // because bestSum starts at the maximum.
  for (int dy = -tolerance.shift; dy <= tolerance.shift; ++dy) {
    for (int dx = -tolerance.shift; dx <= tolerance.shift; ++dx) {
      const long sum = total(dx, dy);
      // Ties keep the placement nearest to none, so an identical icon reports +0, +0.
      if (sum < bestSum || (sum == bestSum && std::abs(dx) + std::abs(dy) < std::abs(best.dx) + std::abs(best.dy))) {
        bestSum = sum;
        best.dx = dx;
        best.dy = dy;
      }
    }
  }
  double sum = 0;
  // Starting below zero makes the first visible pixel count as the worst even at difference 0, so
  // the recorded place and colours belong to a real pixel.
  best.worst = -1;
  for (int y = std::min(0, best.dy); y < std::max(fresh.height, committed.height + best.dy); ++y) {
    for (int x = std::min(0, best.dx); x < std::max(fresh.width, committed.width + best.dx); ++x) {
      const int cx = x - best.dx, cy = y - best.dy;
      // Pixels invisible in both icons are left out, otherwise a wide transparent margin would
      // dilute the mean and hide a tint.
      if (!Visible(fresh, x, y) && !Visible(committed, cx, cy)) continue;
      const int d = PixelDifference(fresh, x, y, committed, cx, cy);
      ++best.visible;
      sum += d;
      if (d > tolerance.pixelLevels) ++best.changed;
      if (d > best.worst) {
        best.worst = d;
        best.worstX = x;
        best.worstY = y;
        // Keeps the straight values for display, whereas worst is measured on premultiplied ones,
        // so the two printed colours can lie further apart than the reported levels.
        for (int c = 0; c < 4; ++c) {
          best.freshPixel[c] = Inside(fresh, x, y) ? fresh.At(x, y)[c] : 0;
          best.committedPixel[c] = Inside(committed, cx, cy) ? committed.At(cx, cy)[c] : 0;
        }
      }
    }
  }
  // Turns the -1 back into 0 when neither icon has a visible pixel.
  best.worst = std::max(best.worst, 0);
  best.mean = best.visible > 0 ? sum / best.visible : 0;
  return best;
}

AtlasVerdict CompareWithAtlas(const std::string& pngPath, const std::string& atlasPath, const std::string& texture,
                              const std::vector<FreshIcon>& icons, const IconTolerance& tolerance) {
  AtlasVerdict verdict;
  IconImage atlas;
  std::string error, text;
  // An unreadable file ends the check at once with upToDate still false; problems found later are
  // collected, so one run reports them all.
  if (!engine::PngFile::Read(pngPath, atlas.width, atlas.height, atlas.rgba, error) ||
      !engine::ReadFileText(atlasPath, text, error)) {
    verdict.problems.push_back(error);
    return verdict;
  }
  // With exceptions switched off, broken JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
  if (table.is_discarded() || !table.is_object() || !table.contains("frames") || !table["frames"].is_object()) {
    verdict.problems.push_back(atlasPath + ": not a frame table");
    return verdict;
  }
  if (table.value("texture", std::string()) != texture) verdict.problems.push_back(atlasPath + ": texture is not " + texture);
  const nlohmann::json& frames = table["frames"];
  // Names are checked both ways: frames nobody expects are reported here, expected names without a
  // frame in the loop below.
  std::set<std::string> expected;
  for (const FreshIcon& icon : icons) expected.insert(icon.names.begin(), icon.names.end());
  for (const auto& [name, frame] : frames.items()) {
    if (!expected.count(name)) verdict.problems.push_back(atlasPath + ": frame " + name + " is no skin's any more");
  }
  double largestScore = -1;
  for (const FreshIcon& icon : icons) {
    for (const std::string& name : icon.names) {
      if (!frames.contains(name)) {
        verdict.problems.push_back(atlasPath + ": frame " + name + " is missing");
        continue;
      }
      const nlohmann::json& f = frames[name];
      // An absent key becomes -1, which the bounds test below rejects, so Crop only gets
      // rectangles inside the image.
      const PixelRect r{f.value("x", -1), f.value("y", -1), f.value("w", -1), f.value("h", -1)};
      if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > atlas.width || r.y + r.h > atlas.height) {
        verdict.problems.push_back(atlasPath + ": frame " + name + " lies outside the image");
        continue;
      }
      const IconImage committed = Crop(atlas, r);
      const IconDifference d = CompareIcons(*icon.image, committed, tolerance);
      const std::string line = d.Describe(name, icon.image->width, icon.image->height, r.w, r.h, tolerance);
      if (d.IsChange(tolerance)) verdict.problems.push_back(line);
      // The largest is the icon nearest to (or furthest past) a limit; a size change beats all.
      const double score = d.sizeChanged ? std::numeric_limits<double>::infinity()
                                         : std::max(d.mean / tolerance.meanLevels,
                                                    static_cast<double>(d.changed) / tolerance.changedPixels) +
                                               d.worst * 1e-6;
      // Starting at -1 lets an icon with score 0 in, so the log gets a line even when nothing
      // differs; on equal scores the earlier icon stays.
      if (score > largestScore) {
        largestScore = score;
        verdict.largest = line;
      }
    }
  }
  verdict.upToDate = verdict.problems.empty();
  return verdict;
}

}  // namespace skinicons
