/*
 * Checks that a symbol's value is its text alone, whatever it held before and wherever the bytes
 * are stored. The cases mix short texts with one long enough for the heap, and cover
 * self-assignment, shrinking, moving and clearing.
 */
#include "tui/symbol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace verdrift::tui {
namespace {

const std::string kLong =
    "e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301";  // 17 bytes: on the heap

TEST(Symbol, AssigningFromItsOwnTextKeepsTheText) {
  for (const std::string& text : {std::string("\u65E5x"), kLong}) {
    Symbol s(text);
    // The view points into the symbol's own storage, so assign must not free or overwrite those
    // bytes before it has read them.
    s.assign(s.view());
    EXPECT_EQ(s, text);
    s.assign(s.view().substr(1));
    EXPECT_EQ(s, text.substr(1));
  }
}

TEST(Symbol, EqualTextsAreEqualWhateverCameBefore) {
  Symbol shrunk(kLong);
  // Going from 17 bytes to 3 to 1 would expose a comparison that also looked at leftover bytes.
  shrunk = "\u65E5";
  shrunk = "a";
  EXPECT_EQ(shrunk, Symbol("a"));
  EXPECT_EQ(Symbol(kLong), Symbol(kLong));  // two heap blocks, one text
  EXPECT_NE(Symbol(kLong), Symbol(kLong.substr(0, 15)));

  Symbol moved(kLong);
  Symbol target(std::move(moved));
  EXPECT_EQ(target, kLong);
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
  Symbol empty;
  empty.clear();
  EXPECT_EQ(moved, empty);
}

}  // namespace
}  // namespace verdrift::tui
