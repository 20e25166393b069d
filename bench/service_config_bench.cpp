/*
 * Times reading and writing a services file of 10,000 entries, first through the disk and then in
 * memory, one part at a time. The entries come from one generator, so the figures describe the
 * same services whichever layout or step is measured. The benchmarks that use the disk work in a
 * temporary folder that is removed when they end. Two hand-built YAML layouts share one reading
 * benchmark, which gets the layout as a function pointer. Input is prepared before the timed
 * loops, so a loop holds just the work it is meant to measure.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <yaml.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "config/services_config_parser.hpp"
#include "config/services_config_writer.hpp"
#include "config/services_file.hpp"

namespace {

using namespace verdrift::config;
namespace fs = std::filesystem;

constexpr std::size_t kServices = 10000;

// A realistic mix: GitLab and GitHub entries, a few names that need quoting.
std::vector<verdrift::services::Service> make_services() {
  std::vector<verdrift::services::Service> services;
  services.reserve(kServices);
  for (std::size_t i = 0; i < kServices; ++i) {
    // Every fiftieth name is a bare number such as 0 or 50, 200 in all. YAML readers may take an
    // unquoted one for a number, so the writer has to quote it.
    std::string name = (i % 50 == 0) ? std::to_string(i) : "service-" + std::to_string(i);
    std::string qa = "https://qa.internal.example.com/" + name + "/actuator/info";
    std::string prod = "https://prod.internal.example.com/" + name + "/actuator/info";
    // A third go to GitHub: i = 0, 3, up to 9999, which makes 3,334 entries against 6,666 for
    // GitLab.
    if (i % 3 == 0) {
      services.push_back(
          {name, qa, prod,
           verdrift::services::GithubRepository{"https://api.github.com", "example-org", name}});
    } else {
      services.push_back(
          {name, qa, prod,
           verdrift::services::GitlabRepository{"https://gitlab.example.com", 100000 + i}});
    }
  }
  return services;
}

// Owns a temporary directory for the length of a benchmark. The process id in the name keeps
// parallel runs apart, but two objects in one process share the same path, and the first to be
// destroyed would remove the other's file. Keep one alive at a time.
class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("verdrift-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~Folder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path file() const { return path_ / "verdrift.yaml"; }

 private:
  fs::path path_;
};

// Reading the file from disk, parsing it and converting every entry into a Service.
void BM_ReadAndConvert10k(benchmark::State& state) {
  Folder folder;
  // The file is produced by the program's own writer, so this measures the layout the program
  // itself saves.
  if (!write_services_config(to_services_config(make_services()), folder.file())) {
    state.SkipWithError("could not write the file");
    return;
  }
  for (auto _ : state) {
    auto config = retrieve_services_config(folder.file());
    auto services = to_services(std::move(**config));
    benchmark::DoNotOptimize(services);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder.file()));
}
BENCHMARK(BM_ReadAndConvert10k)->Unit(benchmark::kMillisecond);

// The same services as people write them by hand: every text value double-quoted, the
// dash in the first column and a comment on top.
std::string hand_quoted(const std::vector<verdrift::services::Service>& services) {
  std::string text = "# services we track\nservices:\n";
  for (const auto& service : services) {
    // The values are pasted in without escaping, which works because the generated names and URLs
    // contain no quotes or backslashes. The keys line up two columns in, under the name after the
    // dash.
    text += "- name: \"" + service.name + "\"\n  qa_url: \"" + service.qa_url +
            "\"\n  prod_url: \"" + service.prod_url + "\"\n  repository:\n";
    if (const auto* gitlab =
            std::get_if<verdrift::services::GitlabRepository>(&service.repository)) {
      // The project id is left unquoted, as it is a number and not a text value.
      text += "    type: \"gitlab\"\n    repository_url: \"" + gitlab->repository_url +
              "\"\n    project_id: " + std::to_string(gitlab->project_id) + "\n";
    } else {
      const auto& github = std::get<verdrift::services::GithubRepository>(service.repository);
      text += "    type: \"github\"\n    repository_url: \"" + github.repository_url +
              "\"\n    owner: \"" + github.owner + "\"\n    project_name: \"" +
              github.project_name + "\"\n";
    }
  }
  return text;
}

// One flow mapping per line, as another tool might write it.
std::string flow_layout(const std::vector<verdrift::services::Service>& services) {
  std::string text = "---\nservices: [\n";
  for (const auto& service : services) {
    // The name is quoted because some names are bare numbers. The URLs can stay plain: their colon
    // is followed by a slash, not a space, so YAML does not take it for a key separator.
    text += "  {name: '" + service.name + "', qa_url: " + service.qa_url +
            ", prod_url: " + service.prod_url + ", repository: {";
    if (const auto* gitlab =
            std::get_if<verdrift::services::GitlabRepository>(&service.repository)) {
      text += "type: gitlab, repository_url: " + gitlab->repository_url +
              ", project_id: " + std::to_string(gitlab->project_id) + "}},\n";
    } else {
      const auto& github = std::get<verdrift::services::GithubRepository>(service.repository);
      text += "type: github, repository_url: " + github.repository_url +
              ", owner: " + github.owner + ", project_name: " + github.project_name + "}},\n";
    }
  }
  // The last entry also ends in a comma, which YAML allows before the closing bracket.
  return text + "]\n";
}

void write_file(const fs::path& path, const std::string& text) {
  // Binary mode, so the bytes on disk are exactly those of the text and the size counter matches
  // it.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// Reading a file in another layout from disk, parsing it and converting every entry.
void read_and_convert(benchmark::State& state,
                      std::string (*layout)(const std::vector<verdrift::services::Service>&)) {
  Folder folder;
  const auto services = make_services();
  write_file(folder.file(), layout(services));
  for (auto _ : state) {
    auto config = retrieve_services_config(folder.file());
    // There are two layers to check, the result of reading and the optional value inside it. Both
    // have to be there before the double dereference below.
    if (!config || !config->has_value()) {
      state.SkipWithError("the file did not read");
      return;
    }
    // The configuration is moved from, which is fine because the next iteration reads a new one
    // from disk.
    auto read = to_services(std::move(**config));
    benchmark::DoNotOptimize(read);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder.file()));
}
// The capture passes the layout function as the extra argument, and the given name tells the two
// apart in the report.
BENCHMARK_CAPTURE(read_and_convert, HandQuoted10k, hand_quoted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_and_convert, FlowLayout10k, flow_layout)->Unit(benchmark::kMillisecond);

// Converting the services, producing the text and replacing the file (with its fsync).
void BM_ConvertAndWrite10k(benchmark::State& state) {
  Folder folder;
  const auto services = make_services();
  for (auto _ : state) {
    // Conversion is inside the loop on purpose, as saving includes it. From the second iteration
    // on, the write replaces an existing file.
    auto result = write_services_config(to_services_config(services), folder.file());
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ConvertAndWrite10k)->Unit(benchmark::kMillisecond);

// The parts without the disk, to see where the time goes.
void BM_ParseOnly10k(benchmark::State& state) {
  const std::string text = serialize_services_config(to_services_config(make_services())).value();
  for (auto _ : state) benchmark::DoNotOptimize(parse_services_config(text));
}
BENCHMARK(BM_ParseOnly10k)->Unit(benchmark::kMillisecond);

// libyaml alone walking the same text's events: the floor under the reader, to tell what the
// reader adds from how fast this machine runs today.
void BM_LibyamlEventsOnly10k(benchmark::State& state) {
  // The same text as in the parse benchmark above, so subtracting the two times gives the reader's
  // own share.
  const std::string text = serialize_services_config(to_services_config(make_services())).value();
  for (auto _ : state) {
    // A parser walks its input once, so each iteration sets up a new one and deletes it at the
    // end.
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // libyaml keeps a pointer to the input and does not copy it, so the text has to outlive the
    // parser.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
    yaml_event_t event;
    std::size_t events = 0;
    bool more = true;
    // Ends after the stream-end event, which is counted too, or when the parser returns 0 for an
    // error. In that case there is no event to delete.
    while (more && yaml_parser_parse(&parser, &event) != 0) {
      // The type is read before the delete, which clears the event.
      more = event.type != YAML_STREAM_END_EVENT;
      yaml_event_delete(&event);
      ++events;
    }
    yaml_parser_delete(&parser);
    benchmark::DoNotOptimize(events);
  }
}
BENCHMARK(BM_LibyamlEventsOnly10k)->Unit(benchmark::kMillisecond);

void BM_SerializeOnly10k(benchmark::State& state) {
  // Converted once up front, unlike in the writing benchmark, so the loop covers just producing
  // the text.
  const auto config = to_services_config(make_services());
  for (auto _ : state) benchmark::DoNotOptimize(serialize_services_config(config));
}
BENCHMARK(BM_SerializeOnly10k)->Unit(benchmark::kMillisecond);

}  // namespace
