#pragma once

#include "services/commit_diff/commit_diff.hpp"

namespace verdrift::services::commit_diff {

// Whether QA (of a longer pipeline: its earliest environment) runs the default branch's last
// commit. A QA version that is a hexadecimal
// string of at least 7 characters is a commit id, abbreviated or not, and matches when it
// starts the branch commit's full id, ignoring ASCII case. Anything else (a tag, a build
// number) must equal the branch commit's short id byte for byte.
bool qa_is_newest(const CommitDiff& diff);

}  // namespace verdrift::services::commit_diff
