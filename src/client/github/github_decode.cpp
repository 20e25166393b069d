/*
 * Decodes GitHub JSON bodies into contract records in one forward pass over each body. The read_*
 * helpers walk an object key by key, store the values they know and skip the others. Required keys
 * have a local flag that is marked when the key is met and checked once the object has ended;
 * optional keys have none. The decode_* functions hand such a helper to decode_json, which gives
 * back either the record or an error text.
 */
#include "client/github/github_decode.hpp"

#include "client/common/json_reader.hpp"

namespace verdrift::client::github {

namespace {

OrganizationContract read_organization(JsonReader& r) {
  OrganizationContract org;
  bool id = false;
  bool login = false;
  // The callback runs with the reader standing at the key's value, so each branch has to consume
  // that value, even if only with skip(), before the next key can be read.
  r.object("struct OrganizationContract", [&](std::string_view key) {
    if (key == "id") {
      r.mark_seen(id, key);
      org.id = r.u64();
    } else if (key == "login") {
      r.mark_seen(login, key);
      org.login = r.string();
    } else {
      r.skip();
    }
  });
  // Checked after the object has ended because JSON keys may come in any order. A body of {"id":
  // 7} arrives here with id true and login still false.
  r.require(id, "id");
  r.require(login, "login");
  return org;
}

ProjectContract read_project(JsonReader& r) {
  ProjectContract project;
  bool name = false;
  bool owner = false;
  bool default_branch = false;
  r.object("struct ProjectContract", [&](std::string_view key) {
    if (key == "name") {
      r.mark_seen(name, key);
      project.name = r.string();
    } else if (key == "owner") {
      r.mark_seen(owner, key);
      // Only the login is kept from the nested owner object, written straight into the project
      // being built.
      read_single_key_object(r, "struct OwnerContract", "login",
                             [&] { project.owner.login = r.string(); });
    } else if (key == "default_branch") {
      r.mark_seen(default_branch, key);
      project.default_branch = r.string();
    } else {
      r.skip();
    }
  });
  r.require(name, "name");
  r.require(owner, "owner");
  r.require(default_branch, "default_branch");
  return project;
}

CommitInfoContract read_commit_info(JsonReader& r) {
  CommitInfoContract info;
  bool author = false;
  bool message = false;
  r.object("struct CommitInfoContract", [&](std::string_view key) {
    if (key == "author") {
      r.mark_seen(author, key);
      read_single_key_object(r, "struct CommitAuthorContract", "name",
                             [&] { info.author.name = r.string(); });
    } else if (key == "message") {
      r.mark_seen(message, key);
      info.message = r.string();
    } else {
      r.skip();
    }
  });
  r.require(author, "author");
  r.require(message, "message");
  return info;
}

CommitContract read_commit(JsonReader& r) {
  CommitContract commit;
  bool sha = false;
  // Tracks the nested "commit" key; the name commit is already taken by the record itself.
  bool info = false;
  bool parents = false;
  r.object("struct CommitContract", [&](std::string_view key) {
    if (key == "sha") {
      r.mark_seen(sha, key);
      commit.sha = r.string();
    } else if (key == "commit") {
      r.mark_seen(info, key);
      commit.commit = read_commit_info(r);
    } else if (key == "parents") {
      r.mark_seen(parents, key);
      // The parents keep the order of the answer. A root commit sends an empty array, which still
      // counts as seen and leaves the vector empty, while a merge of two branches gives two
      // entries.
      r.array("a sequence", [&] {
        CommitParentContract parent;
        read_single_key_object(r, "struct CommitParentContract", "sha",
                               [&] { parent.sha = r.string(); });
        commit.parents.push_back(std::move(parent));
      });
    } else {
      r.skip();
    }
  });
  r.require(sha, "sha");
  r.require(info, "commit");
  r.require(parents, "parents");
  return commit;
}

// A git identity ({name, email, date}) or null.
void read_git_identity(JsonReader& r, std::string* name, std::optional<std::string>& date) {
  // A null identity is consumed here and leaves both outputs as the caller set them.
  if (r.take_null()) return;
  r.object("struct GitIdentityContract", [&](std::string_view key) {
    // A null name pointer means the caller wants only the date. The test is part of the condition
    // so that the "name" value then falls through to skip() and is still consumed.
    if (key == "name" && name != nullptr) {
      if (!r.take_null()) *name = r.string();
    } else if (key == "date") {
      if (!r.take_null()) date = r.string();
    } else {
      r.skip();
    }
  });
}

// Fills the message, author and date of a record owned by decode_commit_details, which reads the
// hash and page itself.
void read_commit_details_info(JsonReader& r, CommitDetailsContract& details) {
  bool message = false;
  // Held apart from the author's date because "committer" may come before "author" in the object,
  // and must not be taken for it.
  std::optional<std::string> committed_date;
  r.object("struct CommitInfoContract", [&](std::string_view key) {
    if (key == "message") {
      r.mark_seen(message, key);
      details.message = r.string();
    } else if (key == "author") {
      read_git_identity(r, &details.author_name, details.authored_date);
    } else if (key == "committer") {
      read_git_identity(r, nullptr, committed_date);
    } else {
      r.skip();
    }
  });
  r.require(message, "message");
  // The author's own date wins. With a null author and a dated committer, the committer's date is
  // used; with neither, the field stays empty.
  if (!details.authored_date) details.authored_date = std::move(committed_date);
}

}  // namespace

Decoded<std::vector<OrganizationContract>> decode_organizations(std::string_view body) {
  return decode_json<std::vector<OrganizationContract>>(
      body, [](JsonReader& r) { return read_list<OrganizationContract>(r, read_organization); });
}

Decoded<std::vector<ProjectContract>> decode_projects(std::string_view body) {
  return decode_json<std::vector<ProjectContract>>(
      body, [](JsonReader& r) { return read_list<ProjectContract>(r, read_project); });
}

Decoded<ProjectContract> decode_project(std::string_view body) {
  // The same helper reads the elements of decode_projects, so a project asked alone and a listed
  // one need the same keys.
  return decode_json<ProjectContract>(body, read_project);
}

Decoded<BranchContract> decode_branch(std::string_view body) {
  return decode_json<BranchContract>(body, [](JsonReader& r) {
    BranchContract branch;
    // The branch answer nests a full commit, so read_commit's required keys, parents included,
    // apply here too.
    read_single_key_object(r, "struct BranchContract", "commit",
                           [&] { branch.commit = read_commit(r); });
    return branch;
  });
}

Decoded<CommitsContract> decode_commits(std::string_view body) {
  return decode_json<CommitsContract>(body, [](JsonReader& r) {
    CommitsContract compare;
    bool commits = false;
    r.object("struct CommitsContract", [&](std::string_view key) {
      if (key == "commits") {
        r.mark_seen(commits, key);
        compare.commits = read_list<CommitContract>(r, read_commit);
      } else if (key == "total_commits") {
        // take_null consumes a null and leaves the field empty, just as a missing key does. A
        // count of 0 is different: it is stored as a present value.
        if (!r.take_null()) compare.total_commits = r.u64();
      } else if (key == "html_url") {
        if (!r.take_null()) compare.html_url = r.string();
      } else if (key == "status") {
        if (!r.take_null()) compare.status = r.string();
      } else if (key == "behind_by") {
        if (!r.take_null()) compare.behind_by = r.u64();
      } else {
        r.skip();
      }
    });
    // The list is the one required key here; an empty array satisfies it, a missing key does not.
    r.require(commits, "commits");
    return compare;
  });
}

Decoded<CommitDetailsContract> decode_commit_details(std::string_view body) {
  return decode_json<CommitDetailsContract>(body, [](JsonReader& r) {
    CommitDetailsContract details;
    bool sha = false;
    bool info = false;
    r.object("struct CommitDetailsContract", [&](std::string_view key) {
      if (key == "sha") {
        r.mark_seen(sha, key);
        details.sha = r.string();
      } else if (key == "commit") {
        r.mark_seen(info, key);
        // The nested object is flattened: its message, author name and date land directly in
        // details.
        read_commit_details_info(r, details);
      } else if (key == "html_url") {
        if (!r.take_null()) details.html_url = r.string();
      } else {
        r.skip();
      }
    });
    r.require(sha, "sha");
    r.require(info, "commit");
    return details;
  });
}

}  // namespace verdrift::client::github
