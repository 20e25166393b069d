#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/action.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"

namespace verdrift::app {

// Whether a layer took a key; one that did not lets it fall to the layer below.
enum class Handled : std::uint8_t { No, Yes };

// Every screen and popup of the interface: while shown it may take keys and draws itself.
class Layer {
 public:
  Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;
  virtual ~Layer() = default;

  [[nodiscard]] virtual bool shown() const = 0;
  virtual Handled handle(const Action& action) = 0;
  // `body` is the area below the application's header; popups place themselves in the frame.
  virtual void draw(tui::Buffer& frame, const tui::Rect& body) const = 0;

 protected:
  Layer(Layer&&) = default;
  Layer& operator=(Layer&&) = default;
};

// The layers of the interface. Which one takes a key first and which one is drawn on top are
// two different orders (the waiting popup takes keys before the copy notices but is drawn under
// every other popup), so both are kept in one table, kLayerRanks.
enum class LayerId : std::uint8_t {
  MainWindow,
  Overview,
  Loading,
  Copied,
  ClipboardError,
  BrowserError,
  CommitDetails,
  FileNotice,
  DiffError,
  FirstTime,
  Help,
  Wizard,
  GlobalKeys,  // Esc and F1 where nothing above took them; draws nothing
  About,
};
inline constexpr std::size_t kLayerCount = 14;

struct LayerRank {
  LayerId id;
  std::uint8_t takes_keys;  // 0 takes a key first
  std::uint8_t drawn;       // 0 is drawn first, at the bottom
  bool opaque;              // covers the whole body: nothing below it is drawn
};

inline constexpr std::array<LayerRank, kLayerCount> kLayerRanks{{
    {LayerId::About, 0, 13, false},
    {LayerId::Help, 1, 11, false},
    {LayerId::Wizard, 2, 10, true},
    {LayerId::BrowserError, 3, 6, false},
    {LayerId::GlobalKeys, 4, 12, false},
    {LayerId::Loading, 5, 2, false},
    {LayerId::Copied, 6, 4, false},
    {LayerId::ClipboardError, 7, 5, false},
    {LayerId::CommitDetails, 8, 3, false},
    {LayerId::FirstTime, 9, 9, false},
    {LayerId::FileNotice, 10, 7, false},
    {LayerId::DiffError, 11, 8, false},
    {LayerId::Overview, 12, 1, false},
    {LayerId::MainWindow, 13, 0, true},
}};

// The layers in the order they are offered a key, and in the order they are drawn.
const std::array<LayerId, kLayerCount>& key_order();
const std::array<LayerId, kLayerCount>& draw_order();
const LayerRank& rank_of(LayerId id);

}  // namespace verdrift::app
