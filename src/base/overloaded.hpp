#pragma once

namespace verdrift::base {

// One visitor from several lambdas, for std::visit over a variant.
template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace verdrift::base
