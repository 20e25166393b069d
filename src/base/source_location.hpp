#pragma once

// A place in the source code, for messages that point at their caller. VERDRIFT_HERE captures
// the line it is written on; a macro, because std::source_location is missing from the C++
// libraries some toolchains still ship.

namespace verdrift::base {

struct SourceLocation {
  const char* file;
  int line;
};

}  // namespace verdrift::base

#define VERDRIFT_HERE (::verdrift::base::SourceLocation{__FILE__, __LINE__})
