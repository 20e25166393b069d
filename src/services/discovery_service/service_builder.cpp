#include "services/discovery_service/service_builder.hpp"

#include <utility>

namespace verdrift::services::discovery_service {

namespace {

constexpr std::string_view kPlaceholder = "{servicename}";

}  // namespace

services::Service build_service(DiscoveredService discovered, const ServiceVersionParams& params) {
  services::Service service;
  service.qa_url = populate_url_template(params.qa_url_template, discovered.name);
  service.prod_url = populate_url_template(params.prod_url_template, discovered.name);
  service.name = std::move(discovered.name);
  service.repository = std::move(discovered.repository);
  return service;
}

std::string populate_url_template(std::string_view url_template, std::string_view service_name) {
  std::string url;
  url.reserve(url_template.size());
  std::size_t from = 0;
  for (std::size_t at = url_template.find(kPlaceholder); at != std::string_view::npos;
       at = url_template.find(kPlaceholder, from)) {
    url.append(url_template.substr(from, at - from));
    url.append(service_name);
    from = at + kPlaceholder.size();
  }
  url.append(url_template.substr(from));
  return url;
}

}  // namespace verdrift::services::discovery_service
