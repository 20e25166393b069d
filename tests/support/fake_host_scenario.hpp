#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "fake_host/scenario.hpp"

namespace verdrift::testing {

// A scenario written inline as JSON (same format as the scenario files).
inline fake_host::Scenario scenario_from(std::string_view json) {
  auto scenario = fake_host::parse_scenario(nlohmann::json::parse(json), ".");
  if (!scenario) ADD_FAILURE() << scenario.error();
  return scenario.value_or(fake_host::Scenario{});
}

}  // namespace verdrift::testing
