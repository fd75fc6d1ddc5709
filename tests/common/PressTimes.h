// Figures of a player's presses, in milliseconds: how crowded and how sparse they come.
// The shipped story's test holds them to what a person can do; the balance measurement
// prints them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// The most presses within any window of windowMs; t is in order.
inline int MaxPressesWithin(const std::vector<int64_t>& t, int64_t windowMs) {
  int best = 0;
  for (size_t i = 0, j = 0; j < t.size(); ++j) {
    while (t[j] - t[i] >= windowMs) ++i;
    best = std::max(best, static_cast<int>(j - i + 1));
  }
  return best;
}

// The longest stretch without a press between from and to.
inline int64_t LongestGap(std::vector<int64_t> t, int64_t from, int64_t to) {
  t.insert(t.begin(), from);
  t.push_back(to);
  int64_t gap = 0;
  for (size_t i = 1; i < t.size(); ++i) gap = std::max(gap, t[i] - t[i - 1]);
  return gap;
}
