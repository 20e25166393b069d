#pragma once

#include <memory>

#include "runtime/task_pool.hpp"
#include "services/commit_diff_service/commit_diff_service.hpp"

namespace verdrift::app {

// The shared services handed to the application state, and the pool their background
// tasks run on.
struct AppDependencies {
  std::shared_ptr<const services::commit_diff::CommitDiffService> commit_diff_service;
  std::shared_ptr<runtime::TaskPool> task_pool;
};

// Builds the clients once (each repository client reads its own access-token variable) and
// the services over them.
AppDependencies build_app_dependencies(std::shared_ptr<runtime::TaskPool> task_pool);

}  // namespace verdrift::app
