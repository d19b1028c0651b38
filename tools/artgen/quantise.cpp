/*
 * Counts the distinct colours, pins the exact ones at the front of the palette, then fills the
 * rest with either the leftover colours themselves or the means of median-cut boxes. Only then is
 * each pixel matched, so the palette must be complete before the index pass starts. Colours travel
 * as packed 0xRRGGBB values, and the top byte is masked off wherever a caller's value enters.
 */
#include "tools/artgen/quantise.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace artgen {
namespace {

struct Entry {
  uint32_t colour;
  uint32_t count;
};

// Channel 0 is red, 1 green and 2 blue: 0xFA9640 gives 250, 150 and 64.
int channel(uint32_t c, int ch) {
  return (c >> (16 - 8 * ch)) & 255;
}

struct Box {
  std::vector<Entry> entries;
  int widestChannel() const {
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (const Entry& e : entries)
      for (int ch = 0; ch < 3; ++ch) {
        lo[ch] = std::min(lo[ch], channel(e.colour, ch));
        hi[ch] = std::max(hi[ch], channel(e.colour, ch));
      }
    // The strict comparison lets the earlier channel win a tie.
    int best = 0;
    for (int ch = 1; ch < 3; ++ch)
      if (hi[ch] - lo[ch] > hi[best] - lo[best]) best = ch;
    return best;
  }
  int range() const {
    int ch = widestChannel();
    int lo = 255, hi = 0;
    for (const Entry& e : entries) {
      lo = std::min(lo, channel(e.colour, ch));
      hi = std::max(hi, channel(e.colour, ch));
    }
    return hi - lo;
  }
  // Weighted by pixel count and rounded to nearest: a channel of 10 on three pixels and 20 on one
  // averages 12.5 and becomes 13.
  uint32_t mean() const {
    double sum[3] = {0, 0, 0};
    double total = 0;
    for (const Entry& e : entries) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += double(channel(e.colour, ch)) * e.count;
      total += e.count;
    }
    uint32_t c = 0;
    for (int ch = 0; ch < 3; ++ch) c = c << 8 | uint32_t(sum[ch] / total + 0.5);
    return c;
  }
};

int distance(uint32_t a, uint32_t b) {
  int d = 0;
  // Weighted towards green, as the eye is.
  static constexpr int weight[3] = {3, 4, 2};
  for (int ch = 0; ch < 3; ++ch) {
    int v = channel(a, ch) - channel(b, ch);
    d += weight[ch] * v * v;
  }
  // Left squared because it is only compared; the largest value, 9 * 255 * 255, fits an int.
  return d;
}

std::vector<uint32_t> medianCut(std::vector<Entry> entries, size_t boxes) {
  std::vector<Box> work;
  work.push_back(Box{std::move(entries)});
  while (work.size() < boxes) {
    // Split the box with the most pixels among those that can still be split, scaled by its
    // range so a big flat box is not cut while a small varied one is starved.
    int best = -1;
    // Colours within a box are distinct, so two or more give a range of at least 1 and a score
    // above 0. No box is found only when each holds a single colour.
    double bestScore = 0;
    for (size_t i = 0; i < work.size(); ++i) {
      if (work[i].entries.size() < 2) continue;
      double pixels = 0;
      for (const Entry& e : work[i].entries) pixels += e.count;
      double score = pixels * work[i].range();
      if (score > bestScore) best = int(i), bestScore = score;
    }
    if (best < 0) break;
    Box& box = work[best];
    int ch = box.widestChannel();
    std::sort(box.entries.begin(), box.entries.end(), [ch](const Entry& a, const Entry& b) {
      return channel(a.colour, ch) < channel(b.colour, ch);
    });
    double half = 0, total = 0;
    for (const Entry& e : box.entries) total += e.count;
    size_t cut = 0;
    while (cut < box.entries.size() - 1 && half + box.entries[cut].count <= total / 2)
      half += box.entries[cut++].count;
    // Both halves must keep an entry. Counts 5, 1, 1, 1 have a half of 4, so the loop stops at 0
    // and the clamp moves the cut to 1.
    cut = std::clamp<size_t>(cut, 1, box.entries.size() - 1);
    // The box is a reference into work, so it is trimmed before push_back, which may move the
    // vector's storage.
    Box other{std::vector<Entry>(box.entries.begin() + cut, box.entries.end())};
    box.entries.resize(cut);
    work.push_back(std::move(other));
  }
  std::vector<uint32_t> out;
  for (const Box& b : work) out.push_back(b.mean());
  return out;
}

}  // namespace

Quantised quantise(const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& exact) {
  std::unordered_map<uint32_t, uint32_t> counts;
  for (uint32_t p : pixels) ++counts[p & 0xFFFFFF];

  Quantised q;
  std::unordered_set<uint32_t> pinned;
  for (uint32_t c : exact)
    if (pinned.insert(c & 0xFFFFFF).second) q.palette.push_back(c & 0xFFFFFF);

  std::vector<Entry> rest;
  for (auto [colour, count] : counts)
    if (!pinned.count(colour)) rest.push_back({colour, count});
  // Hash map order is unspecified; sorting keeps it from reaching the palette.
  std::sort(rest.begin(), rest.end(),
            [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

  if (q.palette.size() + rest.size() <= 256) {
    for (const Entry& e : rest) q.palette.push_back(e.colour);
  } else {
    for (uint32_t c : medianCut(std::move(rest), 256 - q.palette.size())) q.palette.push_back(c);
  }

  // Caches the search per colour. Ties keep the lowest index, so a pinned entry beats an equal
  // mean behind it.
  std::unordered_map<uint32_t, uint8_t> nearest;
  q.indices.reserve(pixels.size());
  for (uint32_t p : pixels) {
    p &= 0xFFFFFF;
    auto it = nearest.find(p);
    if (it == nearest.end()) {
      size_t best = 0;
      for (size_t i = 1; i < q.palette.size(); ++i)
        if (distance(q.palette[i], p) < distance(q.palette[best], p)) best = i;
      it = nearest.emplace(p, uint8_t(best)).first;
    }
    q.indices.push_back(it->second);
  }
  return q;
}

}  // namespace artgen
