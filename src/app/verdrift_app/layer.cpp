/*
 * Turns the kLayerRanks table into two lists of layer ids, one by key rank and one by drawing
 * rank, and finds single rows of it. Each list is built on first use from a copy of the table.
 */
#include "app/verdrift_app/layer.hpp"

#include <algorithm>

namespace verdrift::app {

namespace {

// std::sort does not keep equal elements in order, so the rank that `key` picks must differ
// between layers.
template <typename Key>
std::array<LayerId, kLayerCount> ordered_by(Key key) {
  std::array<LayerRank, kLayerCount> ranks = kLayerRanks;
  std::sort(ranks.begin(), ranks.end(),
            [&](const LayerRank& a, const LayerRank& b) { return key(a) < key(b); });
  std::array<LayerId, kLayerCount> ids{};
  std::transform(ranks.begin(), ranks.end(), ids.begin(), [](const LayerRank& r) { return r.id; });
  return ids;
}

}  // namespace

// Sorted once: every key and every frame walk them.
const std::array<LayerId, kLayerCount>& key_order() {
  static const auto order = ordered_by([](const LayerRank& r) { return r.takes_keys; });
  return order;
}

const std::array<LayerId, kLayerCount>& draw_order() {
  static const auto order = ordered_by([](const LayerRank& r) { return r.drawn; });
  return order;
}

// The result of the search is dereferenced unchecked, so each LayerId needs its row in
// kLayerRanks.
const LayerRank& rank_of(LayerId id) {
  return *std::find_if(kLayerRanks.begin(), kLayerRanks.end(),
                       [id](const LayerRank& r) { return r.id == id; });
}

}  // namespace verdrift::app
