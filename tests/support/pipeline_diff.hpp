#pragma once

#include <string>
#include <utility>

#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::testing {

inline services::commit_diff::CommitDiffItem pipeline_commit(const std::string& short_id,
                                                             std::string title) {
  return {short_id + "00000000", std::move(title), "Ann", short_id, {}};
}

// dev → qa → staging → production. One commit waits in each of the first two steps and two in
// the last, whose range was read in part; staging runs three commits qa lacks.
inline services::commit_diff::CommitDiff four_environment_diff(std::string name = "payments") {
  services::commit_diff::CommitDiff diff{
      std::move(name),
      "5a5a5a5",
      "9f9f9f9",
      "0000000",
      "00000001111111111111111111111111111111",
      {pipeline_commit("c3c3c3c3", "feat: cards"), pipeline_commit("c4c4c4c4", "fix: cents")}};
  diff.incomplete_range = services::commit_diff::IncompleteRange{2, 40};
  diff.environments = {
      {"dev", "d1d1d1d"}, {"qa", "e2e2e2e"}, {"staging", "5a5a5a5"}, {"production", "9f9f9f9"}};
  diff.earlier_steps = {
      {"dev", "qa", {pipeline_commit("c1c1c1c1", "feat: wallets")}, "", std::nullopt, 0},
      {"qa", "staging", {pipeline_commit("c2c2c2c2", "chore: bump")}, "", std::nullopt, 3},
  };
  return diff;
}

// qa → staging → production: nothing waits for staging, one commit for production, which runs
// one commit staging lacks. The earliest environment runs the default branch's last commit.
inline services::commit_diff::CommitDiff three_environment_diff(std::string name = "ledger") {
  services::commit_diff::CommitDiff diff{
      std::move(name), "7b7b7b7", "8c8c8c8", "e2e2e2e", "", {pipeline_commit("c5c5c5c5", "Tidy")}};
  diff.production_ahead_by = 1;
  diff.environments = {{"qa", "e2e2e2e"}, {"staging", "7b7b7b7"}, {"production", "8c8c8c8"}};
  diff.earlier_steps = {{"qa", "staging", {}, "", std::nullopt, 0}};
  return diff;
}

}  // namespace verdrift::testing
