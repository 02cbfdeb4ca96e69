/*
 * Packs rectangles by keeping a list of free areas that may overlap, each as large as the space
 * allows. Placing an item cuts it out of every free area it touches, and areas lying inside others
 * are then dropped to keep the list short. The search for the smallest bin repeats this packing
 * for a series of widths at full height, measures the height really used and keeps the best
 * result. Nothing is stored between calls, and items never rotate.
 */
#include "tools/skinicons/AtlasPacker.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace skinicons {
namespace {

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};

// Appends what is left of f once u is taken: full-width strips above and below, full-height strips
// left and right. They overlap on purpose, so a later item can use the whole of either. For f =
// 128x256 at (0, 0) and u = 100x80 in its corner, the results are 128x176 at (0, 80) and 28x256 at
// (100, 0). Rectangles that only share an edge do not overlap, and f passes through whole.
void Split(const Rect& f, const Rect& u, std::vector<Rect>& out) {
  if (u.x >= f.x + f.w || u.x + u.w <= f.x || u.y >= f.y + f.h || u.y + u.h <= f.y) {
    out.push_back(f);
    return;
  }
  if (u.y > f.y) out.push_back({f.x, f.y, f.w, u.y - f.y});
  if (u.y + u.h < f.y + f.h) out.push_back({f.x, u.y + u.h, f.w, f.y + f.h - u.y - u.h});
  if (u.x > f.x) out.push_back({f.x, f.y, u.x - f.x, f.h});
  if (u.x + u.w < f.x + f.w) out.push_back({u.x + u.w, f.y, f.x + f.w - u.x - u.w, f.h});
}

std::vector<Rect> Prune(const std::vector<Rect>& rects) {
  std::vector<Rect> keep;
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& a = rects[i];
    bool contained = false;
    for (size_t j = 0; j < rects.size() && !contained; ++j) {
      const Rect& b = rects[j];
      if (i == j || b.x > a.x || b.y > a.y || a.x + a.w > b.x + b.w || a.y + a.h > b.y + b.h) continue;
      // Of two equal rectangles keep the first.
      contained = !(a == b) || j < i;
    }
    if (!contained) keep.push_back(a);
  }
  return keep;
}

}  // namespace

// Stops at the first size that fits nowhere, leaving spots partly filled, so spots only means
// something when the result is true.
bool AtlasPacker::Pack(const std::vector<std::pair<int, int>>& sizes, int width, int height,
                       std::vector<std::pair<int, int>>& spots) {
  std::vector<Rect> free = {{0, 0, width, height}};
  spots.assign(sizes.size(), {0, 0});
  for (size_t index = 0; index < sizes.size(); ++index) {
    const auto [w, h] = sizes[index];
    bool found = false;
    std::array<int, 4> best{};
    Rect place{};
    for (const Rect& f : free) {
      if (f.w < w || f.h < h) continue;
      // Compared left to right: the smaller leftover, the larger leftover, then the topmost and
      // leftmost corner. A 100x80 item in a free 128x256 area at the origin scores {28, 176, 0,
      // 0}.
      const std::array<int, 4> score = {std::min(f.w - w, f.h - h), std::max(f.w - w, f.h - h), f.y, f.x};
      if (!found || score < best) {
        found = true;
        best = score;
        place = {f.x, f.y, w, h};
      }
    }
    if (!found) return false;
    spots[index] = {place.x, place.y};
    std::vector<Rect> next;
    // Every free area is cut, not just the chosen one, because others may cover the same pixels
    // and would hand them out again.
    for (const Rect& f : free) Split(f, place, next);
    free = Prune(next);
  }
  return true;
}

bool AtlasPacker::PackSmallest(const std::vector<PackItem>& items, int maxSize, PackResult& out, std::string& error) {
  if (items.empty()) {
    error = "nothing to pack";
    return false;
  }
  std::vector<PackItem> order = items;
  // The negated keys sort large items first, by longer side and then by area. The unique name
  // settles what remains, which makes the order independent of the input's.
  std::sort(order.begin(), order.end(), [](const PackItem& a, const PackItem& b) {
    return std::make_tuple(-std::max(a.w, a.h), -a.w * a.h, a.name) < std::make_tuple(-std::max(b.w, b.h), -b.w * b.h, b.name);
  });
  std::vector<std::pair<int, int>> sizes;
  int widest = 0;
  for (const PackItem& it : order) {
    sizes.emplace_back(it.w, it.h);
    widest = std::max(widest, it.w);
  }
  bool found = false;
  std::array<long, 3> best{};
  std::vector<std::pair<int, int>> bestSpots, spots;
  for (int width = 128; width <= maxSize; width += 64) {
    if (width < widest || !Pack(sizes, width, maxSize, spots)) continue;
    int usedH = 0;
    for (size_t i = 0; i < sizes.size(); ++i) usedH = std::max(usedH, spots[i].second + sizes[i].second);
    usedH = (usedH + 3) / 4 * 4;
    // The width comes last to settle ties: 128x256 and 256x128 have the same longer side and area,
    // and the narrower one wins.
    const std::array<long, 3> score = {std::max(width, usedH), static_cast<long>(width) * usedH, width};
    if (!found || score < best) {
      found = true;
      best = score;
      out.width = width;
      out.height = usedH;
      bestSpots = spots;
    }
  }
  if (!found) {
    error = std::to_string(items.size()) + " icons do not fit in " + std::to_string(maxSize) + "x" + std::to_string(maxSize);
    return false;
  }
  out.at.clear();
  // The spots follow the sorted order, so names must come from order and not from items.
  for (size_t i = 0; i < order.size(); ++i) out.at[order[i].name] = bestSpots[i];
  return true;
}

}  // namespace skinicons
