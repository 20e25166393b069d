/*
 * Turns JSON answer bodies into contract structs. A decode function hands the body to decode_json
 * with a callback, which runs one of the read functions on the JsonReader it receives. A read
 * function fills its struct key by key in whatever order the keys arrive, passes unknown keys to
 * skip, and checks the required ones once the object has been read. Wrapper objects and lists
 * reuse the single-object readers, so a CommitContract follows the same rules inside a branch,
 * inside a comparison and on its own.
 */
#include "client/gitlab/gitlab_decode.hpp"

#include "client/common/json_reader.hpp"

namespace verdrift::client::gitlab {

namespace {

GroupContract read_group(JsonReader& r) {
  GroupContract group;
  bool id = false;
  bool name = false;
  bool full_path = false;
  r.object("struct GroupContract", [&](std::string_view key) {
    if (key == "id") {
      r.mark_seen(id, key);
      group.id = r.u64();
    } else if (key == "name") {
      r.mark_seen(name, key);
      group.name = r.string();
    } else if (key == "full_path") {
      // The flag is marked here but has no require call below, so a group without full_path is
      // accepted; null also leaves the field at its initial value.
      r.mark_seen(full_path, key);
      if (!r.take_null()) group.full_path = r.string();
    } else {
      r.skip();
    }
  });
  // Required keys are checked after the object ends because they may come in any order, even
  // behind unknown keys.
  r.require(id, "id");
  r.require(name, "name");
  return group;
}

ProjectContract read_project(JsonReader& r) {
  ProjectContract project;
  bool id = false;
  bool name = false;
  bool default_branch = false;
  r.object("struct ProjectContract", [&](std::string_view key) {
    if (key == "id") {
      r.mark_seen(id, key);
      project.id = r.u64();
    } else if (key == "name") {
      r.mark_seen(name, key);
      project.name = r.string();
    } else if (key == "default_branch") {
      // The key must be present but its value may be null: the mark comes before the null test, so
      // {"default_branch": null} meets the require call below and leaves the field unset.
      r.mark_seen(default_branch, key);
      if (!r.take_null()) project.default_branch = r.string();
    } else if (key == "web_url") {
      if (!r.take_null()) project.web_url = r.string();
    } else {
      r.skip();
    }
  });
  r.require(id, "id");
  r.require(name, "name");
  r.require(default_branch, "default_branch");
  return project;
}

std::vector<std::string> read_strings(JsonReader& r) {
  std::vector<std::string> out;
  r.array("a sequence", [&] { out.push_back(r.string()); });
  return out;
}

CommitContract read_commit(JsonReader& r) {
  CommitContract commit;
  bool id = false;
  bool title = false;
  bool author_name = false;
  bool short_id = false;
  bool parent_ids = false;
  r.object("struct CommitContract", [&](std::string_view key) {
    if (key == "id") {
      r.mark_seen(id, key);
      commit.id = r.string();
    } else if (key == "title") {
      r.mark_seen(title, key);
      commit.title = r.string();
    } else if (key == "author_name") {
      r.mark_seen(author_name, key);
      commit.author_name = r.string();
    } else if (key == "short_id") {
      r.mark_seen(short_id, key);
      commit.short_id = r.string();
    } else if (key == "parent_ids") {
      r.mark_seen(parent_ids, key);
      // A null list leaves parent_ids as it was initialised. The null test has to come first,
      // since read_strings expects an array.
      if (!r.take_null()) commit.parent_ids = read_strings(r);
    } else {
      r.skip();
    }
  });
  r.require(id, "id");
  r.require(title, "title");
  r.require(author_name, "author_name");
  r.require(short_id, "short_id");
  return commit;
}

CommitDetailsContract read_commit_details(JsonReader& r) {
  CommitDetailsContract commit;
  bool id = false;
  std::optional<std::string> message;
  std::optional<std::string> title;
  std::optional<std::string> committed_date;
  // Reads text that may be null; a null leaves the target untouched, so it ends up the same as a
  // missing key.
  const auto optional_text = [&r](std::optional<std::string>& into) {
    if (!r.take_null()) into = r.string();
  };
  r.object("struct CommitDetailsContract", [&](std::string_view key) {
    if (key == "id") {
      r.mark_seen(id, key);
      commit.id = r.string();
    } else if (key == "message") {
      optional_text(message);
    } else if (key == "title") {
      optional_text(title);
    } else if (key == "author_name") {
      if (!r.take_null()) commit.author_name = r.string();
    } else if (key == "authored_date") {
      optional_text(commit.authored_date);
    } else if (key == "committed_date") {
      optional_text(committed_date);
    } else if (key == "web_url") {
      optional_text(commit.web_url);
    } else {
      r.skip();
    }
  });
  r.require(id, "id");
  // The fallback waits until the object is read, since title may come before or after message. A
  // null message with title "Fix" gives "Fix", while an empty message stays empty because it still
  // holds a value.
  commit.message = message ? std::move(*message) : title.value_or("");
  // With neither date in the answer this moves an empty optional, and authored_date stays empty.
  if (!commit.authored_date) commit.authored_date = std::move(committed_date);
  return commit;
}

}  // namespace

Decoded<std::vector<GroupContract>> decode_groups(std::string_view body) {
  return decode_json<std::vector<GroupContract>>(
      body, [](JsonReader& r) { return read_list<GroupContract>(r, read_group); });
}

Decoded<std::vector<ProjectContract>> decode_projects(std::string_view body) {
  return decode_json<std::vector<ProjectContract>>(
      body, [](JsonReader& r) { return read_list<ProjectContract>(r, read_project); });
}

Decoded<ProjectContract> decode_project(std::string_view body) {
  return decode_json<ProjectContract>(body, read_project);
}

Decoded<BranchContract> decode_branch(std::string_view body) {
  return decode_json<BranchContract>(body, [](JsonReader& r) {
    BranchContract branch;
    // Only the "commit" key is read into the result; read_commit then applies its own required
    // keys to the nested object.
    read_single_key_object(r, "struct BranchContract", "commit",
                           [&] { branch.commit = read_commit(r); });
    return branch;
  });
}

Decoded<CommitsContract> decode_commits(std::string_view body) {
  return decode_json<CommitsContract>(body, [](JsonReader& r) {
    CommitsContract compare;
    read_single_key_object(r, "struct CommitsContract", "commits",
                           [&] { compare.commits = read_list<CommitContract>(r, read_commit); });
    return compare;
  });
}

Decoded<CommitContract> decode_commit(std::string_view body) {
  return decode_json<CommitContract>(body, read_commit);
}

Decoded<CommitDetailsContract> decode_commit_details(std::string_view body) {
  return decode_json<CommitDetailsContract>(body, read_commit_details);
}

}  // namespace verdrift::client::gitlab
