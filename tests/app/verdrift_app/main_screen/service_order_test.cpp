/*
 * Checks how services are ordered for the list and how a query narrows them. Each test takes plain
 * names, turns them into services and loads preferences from a fresh temporary directory, adding
 * the favorites before sorting. Sorting returns services, while the filter returns positions in
 * the vector the order was built from, so that test maps them back to names.
 */
#include "app/verdrift_app/main_screen/service_order.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_fixture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::app::main_screen {
namespace {

struct SortCase {
  const char* label;
  std::vector<std::string> names;
  std::vector<std::string> favorites;
  std::vector<std::string> expected;
};

std::vector<std::string> names_of(const std::vector<services::Service>& services) {
  std::vector<std::string> names;
  for (const auto& service : services) names.push_back(service.name);
  return names;
}

TEST(SortServices, OrdersFavoritesFirstThenByLowerCasedBytes) {
  // Names are compared by the bytes of their lower-cased form: "Émile" becomes "émile", whose
  // first byte is above that of z, so it follows "zeta"; "öa" precedes "öl" at the second letter.
  // In the last case b and C lead as favorites, and a follows although it sorts lowest.
  const std::vector<SortCase> cases = {
      {"case is ignored", {"Beta", "alpha", "Gamma"}, {}, {"alpha", "Beta", "Gamma"}},
      {"favorites first", {"Beta", "alpha", "Gamma"}, {"Gamma"}, {"Gamma", "alpha", "Beta"}},
      {"equal lower case keeps input order", {"api", "Api", "API"}, {}, {"api", "Api", "API"}},
      {"prefix first", {"billing-eu", "billing", "bill"}, {}, {"bill", "billing", "billing-eu"}},
      {"byte order, not locale order", {"zeta", "Émile", "eve"}, {}, {"eve", "zeta", "Émile"}},
      {"full lower-casing of non-ASCII", {"ÖL", "öa"}, {}, {"öa", "ÖL"}},
      {"favorites match by exact name",
       {"Billing", "billing"},
       {"billing"},
       {"billing", "Billing"}},
      {"two favorites sorted among themselves", {"b", "C", "a"}, {"C", "b"}, {"b", "C", "a"}},
  };
  for (const auto& c : cases) {
    // A new directory for each case keeps one case's favorites out of the next.
    verdrift::testing::TempDir dir;
    Preferences preferences = Preferences::load(dir.path() / "preferences.json");
    for (const auto& name : c.favorites) preferences.add_favorite(name);
    EXPECT_EQ(names_of(sort_services(verdrift::testing::services_named(c.names), preferences)),
              c.expected)
        << c.label;
  }
}

TEST(ServiceOrder, FilterKeepsTheSortedOrderOfWhatMatches) {
  verdrift::testing::TempDir dir;
  Preferences preferences = Preferences::load(dir.path() / "preferences.json");
  preferences.add_favorite("shop-payments");
  const auto services = verdrift::testing::services_named(
      {"Payments", "billing", "shop-payments", "PAYOUT", "İstanbul-pay", "ledger", "ÉCOLE"});
  const ServiceOrder order(services, preferences);
  const auto names = [&](std::string_view query) {
    std::vector<std::string> out;
    for (std::size_t i : order.filter(query)) out.push_back(services[i].name);
    return out;
  };
  // "İ" lower-cases to "i" and a combining dot, so it sorts among the i's.
  EXPECT_EQ(names("PAY"),
            (std::vector<std::string>{"shop-payments", "İstanbul-pay", "Payments", "PAYOUT"}));
  EXPECT_EQ(names("").size(), services.size());
  // The query holds an i and a separate combining dot, the lower-cased form of "İ".
  EXPECT_EQ(names("i̇stanbul"), (std::vector<std::string>{"İstanbul-pay"}));
  EXPECT_TRUE(names("xyz").empty());
  EXPECT_EQ(names("éco"), (std::vector<std::string>{"ÉCOLE"}));
  EXPECT_TRUE(names(" pay").empty()) << "the query is not trimmed";
  // The name has to contain the query; a query that contains the name does not match.
  EXPECT_TRUE(names("ledger-api").empty());
}

}  // namespace
}  // namespace verdrift::app::main_screen
