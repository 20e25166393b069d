#include "app/verdrift_app/layer.hpp"

#include <algorithm>

namespace verdrift::app {

namespace {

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

std::array<LayerId, kLayerCount> key_order() {
  return ordered_by([](const LayerRank& r) { return r.takes_keys; });
}

std::array<LayerId, kLayerCount> draw_order() {
  return ordered_by([](const LayerRank& r) { return r.drawn; });
}

const LayerRank& rank_of(LayerId id) {
  return *std::find_if(kLayerRanks.begin(), kLayerRanks.end(),
                       [id](const LayerRank& r) { return r.id == id; });
}

}  // namespace verdrift::app
