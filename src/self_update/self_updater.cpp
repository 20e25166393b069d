/*
 * Finds the newest release of a project, checks its signature and puts its executable in place of
 * the installed one. build() parses the key and the running version first, so update() starts from
 * valid values. update() then lists the releases, picks the archive and its signature by name, has
 * verified_executable() fetch and check both through download(), asks the user and only then
 * replaces the file. Separate HTTP clients serve the list and the files, because their time and
 * size limits differ.
 */
#include "self_update/self_updater.hpp"

#include <fmt/format.h>

#include <utility>

#include "platform/files.hpp"
#include "platform/self_executable.hpp"
#include "self_update/archive_extract.hpp"
#include "self_update/release_listing.hpp"

namespace verdrift::self_update {

namespace {

constexpr int kMaxDownloadRedirects = 5;
constexpr int kHttpOk = 200;

tl::unexpected<SelfUpdateError> failure(std::string message) {
  return tl::unexpected(SelfUpdateError{std::move(message)});
}

}  // namespace

// The clients read settings_, not the parameter, which has been moved from by then. This relies on
// settings_ being declared before them in the class, because members are initialised in
// declaration order.
SelfUpdater::SelfUpdater(SelfUpdateSettings settings, SemanticVersion current,
                         MinisignPublicKey key, UpdateConsole& console)
    : settings_(std::move(settings)),
      current_(std::move(current)),
      key_(key),
      console_(&console),
      listing_client_(std::make_unique<net::HttpClient>(settings_.listing_http)),
      download_client_(std::make_unique<net::HttpClient>(settings_.download_http)) {}

// The console is kept by address, so it must outlive the returned updater.
tl::expected<SelfUpdater, SelfUpdateError> SelfUpdater::build(SelfUpdateSettings settings,
                                                              UpdateConsole& console) {
  if (settings.public_key.empty()) {
    return failure("no release verification key in this build: updates cannot be verified");
  }
  auto key = parse_minisign_public_key(settings.public_key);
  if (!key) return failure(key.error());
  auto current = parse_semantic_version(settings.current_version);
  if (!current) {
    return failure(
        fmt::format("running version \"{}\" is not a semantic version", settings.current_version));
  }
  return SelfUpdater(std::move(settings), std::move(*current), *key, console);
}

// A refusal by the user comes back as an error too, so success means that the file was replaced or
// that nothing newer was found.
tl::expected<std::string, SelfUpdateError> SelfUpdater::update() const {
  // An update interrupted earlier (the process killed while writing) left its temporary copy
  // of the executable, up to max_executable_bytes, beside the executable.
  platform::remove_stale_temporaries(settings_.executable_path);
  const auto url = releases_url(settings_.releases_base_url, settings_.project_path);
  if (!url) return failure("project path \"" + settings_.project_path + "\" is not a project");
  // The host's first page holds the most recently published releases.
  const net::HttpRequest request{*url, {{"per_page", "100"}}, {}};
  const auto answer = listing_client_->get(request);
  if (!answer) return failure("cannot list releases: " + answer.error().message);
  if (answer->status != kHttpOk) {
    return failure(fmt::format("release list answered with HTTP status {}", answer->status));
  }
  const auto releases = decode_releases(answer->body);
  if (!releases) return failure("cannot read the release list: " + releases.error());

  const auto newest = newest_release(*releases, current_.is_pre_release());
  if (!newest) return failure("no release of " + settings_.project_path + " found");
  // Equal versions count as up to date, and so does a running version ahead of the list: 1.3.0
  // stays when the newest release is 1.2.9.
  if (newest->version <= current_) return current_.text();

  // Never an older release instead: a release without a verifiable asset means no update.
  const std::string version = newest->version.text();
  // For example verdrift-0.2.0-x86_64-linux-gnu.tar.gz. The version is spelled by text(), without
  // a leading v or build metadata, so the asset must be published under exactly that name.
  const std::string archive_name =
      fmt::format("{}-{}-{}.tar.gz", settings_.executable_name, version, settings_.platform);
  const auto* archive = find_asset(*newest->release, archive_name);
  if (archive == nullptr) {
    return failure(fmt::format("release {} has no {}", version, archive_name));
  }
  const auto* signature = find_asset(*newest->release, archive_name + ".minisig");
  if (signature == nullptr) {
    return failure(fmt::format("release {} has no signature {}.minisig", version, archive_name));
  }
  // Asked before the download, so a process without a terminal does not fetch an archive that
  // nobody could agree to install.
  if (!console_->can_ask()) {
    return failure(
        fmt::format("update to {} declined: no terminal to ask for confirmation", version));
  }

  // Fetching, checking and unpacking come before the question, so the user is not asked about a
  // release that turns out to be unusable, and a yes leads straight to the replacement.
  auto executable = verified_executable(archive_name, archive->url, signature->url);
  if (!executable) return tl::unexpected(std::move(executable.error()));
  const std::string question =
      fmt::format("Verdrift {} is available (running {}). Replace {} with it?", version,
                  current_.text(), settings_.executable_path.string());
  if (!console_->confirm(question)) return failure(fmt::format("update to {} declined", version));
  if (auto replaced = platform::replace_executable(settings_.executable_path, *executable);
      !replaced) {
    return failure("cannot replace the executable: " + replaced.error());
  }
  return version;
}

// The order matters: the signature is fetched and parsed first, so a missing or malformed one
// costs no large download, and nothing is unpacked until both the signature and the signed name
// have passed.
tl::expected<std::string, SelfUpdateError> SelfUpdater::verified_executable(
    const std::string& archive_name, const std::string& archive_url,
    const std::string& signature_url) const {
  auto signature_text = download(archive_name + ".minisig", signature_url, false);
  if (!signature_text) return tl::unexpected(std::move(signature_text.error()));
  const auto signature = parse_minisign_signature(*signature_text);
  if (!signature) return failure(archive_name + ".minisig: " + signature.error());

  auto archive = download(archive_name, archive_url, true);
  if (!archive) return tl::unexpected(std::move(archive.error()));
  // The check runs on the same buffer that is unpacked below, so the bytes that were verified are
  // the bytes that get extracted.
  if (auto verified = verify_minisign(key_, *signature, *archive); !verified) {
    return failure(archive_name + ": " + verified.error());
  }
  // A validly signed archive of another release must not pass for this one.
  const auto signed_name = signed_file_name(signature->trusted_comment);
  // An absent name compares unequal to any string, so a comment that names no file is refused as
  // well. An archive of 0.1.0 offered under the name of 0.2.0 stops here although its signature is
  // valid.
  if (signed_name != archive_name) {
    return failure(fmt::format("{}: the signature is for \"{}\", not for this file", archive_name,
                               signed_name.value_or("")));
  }
  // The limit is handed to the unpacking because a small compressed archive can expand to far more
  // than its own size.
  auto executable =
      extract_file_from_tar_gz(*archive, settings_.executable_name, settings_.max_executable_bytes);
  if (!executable) return failure(archive_name + ": " + executable.error());
  // Without the move the whole binary would be copied out of the local result.
  return std::move(*executable);
}

tl::expected<std::string, SelfUpdateError> SelfUpdater::download(const std::string& name,
                                                                 const std::string& url,
                                                                 bool show_progress) const {
  net::HttpRequest request{url, {}, {}, kMaxDownloadRedirects};
  if (show_progress) {
    // The callback holds `this` and a reference to the caller's name; both outlive the get() call
    // below.
    request.on_progress = [this, &name](std::size_t received, std::size_t expected) {
      console_->progress(name, received, expected);
    };
  }
  auto answer = download_client_->get(request);
  // Comes before the result is looked at, so a failed download ends its progress line as well.
  if (show_progress) console_->progress_done();
  if (!answer) return failure(fmt::format("cannot download {}: {}", name, answer.error().message));
  // Any status but 200 is a failure, other 2xx codes included, so the body of an error page is not
  // taken for the file.
  if (answer->status != kHttpOk) {
    return failure(
        fmt::format("download of {} answered with HTTP status {}", name, answer->status));
  }
  return std::move(answer->body);
}

}  // namespace verdrift::self_update
