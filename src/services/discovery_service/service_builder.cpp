/*
 * Builds a service's QA and Production URLs by putting its name into the templates.
 * populate_url_template copies the template piece by piece and treats each placeholder by its
 * position: in the host the name must already be a valid label, after it the name is
 * percent-encoded. The first template that cannot take the name ends the build with a reason.
 */
#include "services/discovery_service/service_builder.hpp"

#include <algorithm>
#include <utility>

namespace verdrift::services::discovery_service {

namespace {

constexpr std::string_view kPlaceholder = "{servicename}";

// Spelled out as ASCII ranges because std::isalnum depends on the locale and is undefined for
// negative char values, which UTF-8 bytes can be.
bool is_alphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_unreserved(char c) {
  return is_alphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// One label of a host name: a dot would add labels, anything else would end the host or not
// resolve.
bool is_host_label(std::string_view name) {
  // The emptiness test has to come first: front() and back() are undefined on an empty view.
  return !name.empty() && name.size() <= 63 && name.front() != '-' && name.back() != '-' &&
         std::all_of(name.begin(), name.end(),
                     [](char c) { return is_alphanumeric(c) || c == '-' || c == '_'; });
}

std::string percent_encoded(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(name.size());
  for (const char c : name) {
    if (is_unreserved(c)) {
      encoded += c;
    } else {
      // Where char is signed, a byte above 0x7F is negative and would index outside kHex. As
      // unsigned, 0xC3 gives 'C' and '3', so "é" in UTF-8 becomes "%C3%A9".
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

// Where the authority of the template ends: the first `/`, `?` or `#` after "scheme://"
// (or the first one at all without a scheme). Everything before it counts as the host.
std::size_t end_of_host(std::string_view url_template) {
  const std::size_t scheme = url_template.find("://");
  const std::size_t from = scheme == std::string_view::npos ? 0 : scheme + 3;
  const std::size_t end = url_template.find_first_of("/?#", from);
  return end == std::string_view::npos ? url_template.size() : end;
}

}  // namespace

tl::expected<services::Service, std::string> build_service(DiscoveredService discovered,
                                                           const ServiceVersionParams& params) {
  auto qa_url = populate_url_template(params.qa_url_template, discovered.name);
  if (!qa_url) return tl::unexpected("QA URL: " + qa_url.error());
  auto prod_url = populate_url_template(params.prod_url_template, discovered.name);
  if (!prod_url) return tl::unexpected("PROD URL: " + prod_url.error());
  services::Service service;
  service.qa_url = std::move(*qa_url);
  service.prod_url = std::move(*prod_url);
  // Moved only now, since both templates had to read the name first.
  service.name = std::move(discovered.name);
  service.repository = std::move(discovered.repository);
  return service;
}

tl::expected<std::string, std::string> populate_url_template(std::string_view url_template,
                                                             std::string_view service_name) {
  const std::size_t host_end = end_of_host(url_template);
  const std::string in_path = percent_encoded(service_name);
  std::string url;
  url.reserve(url_template.size());
  std::size_t from = 0;
  for (std::size_t at = url_template.find(kPlaceholder); at != std::string_view::npos;
       at = url_template.find(kPlaceholder, from)) {
    url.append(url_template.substr(from, at - from));
    // Both positions refer to the template, not to the growing url, so the length of inserted
    // names does not shift the boundary.
    if (at < host_end) {
      if (!is_host_label(service_name)) {
        return tl::unexpected(std::string(
            "the name cannot stand in a host name (one label: letters, digits, - and _)"));
      }
      url.append(service_name);
    } else {
      // "." and ".." would be read as steps up or across the path.
      if (!service_name.empty() && service_name.find_first_not_of('.') == std::string_view::npos) {
        return tl::unexpected(std::string("a name of dots alone cannot stand in a path"));
      }
      url.append(in_path);
    }
    // Resumes behind the placeholder in the template; the output is not searched, so a name that
    // itself contains "{servicename}" cannot cause another replacement.
    from = at + kPlaceholder.size();
  }
  // Adds what follows the last placeholder, or the whole template when it has none; in that case
  // the name is not checked at all.
  url.append(url_template.substr(from));
  return url;
}

}  // namespace verdrift::services::discovery_service
