/*
 * Gathers what the interface needs into one object: the services are built here and moved in
 * beside the caller's task pool and clipboard. Opening a page, loading the services and loading
 * the preferences go in as lambdas, so that work happens when they are called, not during wiring.
 */
#include "wiring/app_wiring.hpp"

#include <utility>

#include "config/services_file.hpp"
#include "platform/browser.hpp"
#include "wiring/services.hpp"

namespace verdrift::wiring {

app::AppDependencies build_app_dependencies(std::shared_ptr<runtime::TaskPool> task_pool,
                                            std::shared_ptr<platform::Clipboard> clipboard) {
  Services services = build_services();
  return app::AppDependencies{std::move(services.commit_diff),
                              std::move(services.discovery),
                              std::move(task_pool),
                              std::move(clipboard),
                              [](std::string_view url) { return platform::open_url(url); },
                              std::move(services.http),
                              [] { return config::load_services(); },
                              [] { return app::Preferences::load(); }};
}

}  // namespace verdrift::wiring
