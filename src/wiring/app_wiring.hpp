#pragma once

#include <memory>

#include "app/app_dependencies.hpp"
#include "platform/clipboard.hpp"
#include "runtime/task_pool.hpp"

namespace verdrift::wiring {

// The interface's dependencies: the services of build_services(), the pool their tasks run
// on, the clipboard and the system's way of opening a web page.
app::AppDependencies build_app_dependencies(std::shared_ptr<runtime::TaskPool> task_pool,
                                            std::shared_ptr<platform::Clipboard> clipboard);

}  // namespace verdrift::wiring
