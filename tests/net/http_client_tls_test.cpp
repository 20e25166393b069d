/*
 * Runs a real HttpClient against a local FakeHost that serves HTTPS with a self-signed
 * certificate. The suite makes two certificates once, one that the host presents and one
 * unrelated, and every test shares them read-only. Each test points the CA variables at one of
 * them, builds a client and then sends requests. The variables have to be in place before the
 * client exists, so the order of the declarations matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "fake_host/tls_files.hpp"
#include "net/http_client.hpp"
#include "support/fake_host_scenario.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::net {
namespace {

using fake_host::FakeHost;
using fake_host::TlsFiles;
using verdrift::testing::scenario_from;
using verdrift::testing::ScopedEnv;
using verdrift::testing::TempDir;

class HttpClientTls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    // Each certificate gets a folder of its own, so the second cannot overwrite the first. Both
    // are self-signed, so each serves as its own CA: trusting other_files_ says nothing about the
    // host.
    auto host_files = fake_host::make_self_signed_cert(dir_->path() / "host");
    auto other_files = fake_host::make_self_signed_cert(dir_->path() / "other");
    ASSERT_TRUE(host_files) << host_files.error();
    ASSERT_TRUE(other_files) << other_files.error();
    host_files_ = *host_files;
    other_files_ = *other_files;
  }
  static void TearDownTestSuite() { dir_.reset(); }

  static inline std::unique_ptr<TempDir> dir_;
  static inline TlsFiles host_files_;
  static inline TlsFiles other_files_;
};

TEST_F(HttpClientTls, CertificateIsVerifiedAgainstTheCaVariables) {
  struct Case {
    const char* name;
    std::optional<std::string> curl_ca_bundle;
    std::optional<std::string> ssl_cert_file;
    bool accepted;
  };
  const std::string host_ca = host_files_.cert_file.string();
  const std::string other_ca = other_files_.cert_file.string();
  const std::vector<Case> cases = {
      {"trusted through CURL_CA_BUNDLE", host_ca, other_ca, true},
      {"trusted through SSL_CERT_FILE", std::nullopt, host_ca, true},
      {"CURL_CA_BUNDLE wins over SSL_CERT_FILE", other_ca, host_ca, false},
      {"another CA only", std::nullopt, other_ca, false},
      {"built-in bundle", std::nullopt, std::nullopt, false},
  };
  FakeHost host(scenario_from(R"({"routes": [{"path": "/v", "body": {"version": "abc"}}]})"),
                host_files_);
  // One host serves all five cases, so only the environment decides the outcome. With neither
  // variable given, the self-signed certificate is still refused, because no public bundle
  // contains it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv bundle("CURL_CA_BUNDLE",
                           c.curl_ca_bundle ? c.curl_ca_bundle->c_str() : nullptr);
    const ScopedEnv file("SSL_CERT_FILE", c.ssl_cert_file ? c.ssl_cert_file->c_str() : nullptr);
    const ScopedEnv dir("SSL_CERT_DIR", nullptr);
    const HttpClient client;  // reads the variables when built
    const auto result = client.get({host.base_url() + "/v", {}, {{"PRIVATE-TOKEN", "tok-SECRET"}}});
    if (c.accepted) {
      ASSERT_TRUE(result) << result.error().message;
      // The scenario has a space after the colon and the answer has none: the host writes the JSON
      // anew instead of echoing its text.
      EXPECT_EQ(result->body, R"({"version":"abc"})");
    } else {
      ASSERT_FALSE(result);
      EXPECT_THAT(result.error().message, ::testing::HasSubstr("certificate"));
      // The token went into the request headers, and an error message may end up in a log or on a
      // screen.
      EXPECT_THAT(result.error().message, ::testing::Not(::testing::HasSubstr("SECRET")));
    }
  }
}

TEST_F(HttpClientTls, SequentialRequestsReuseTheTlsConnection) {
  FakeHost host(scenario_from(R"({"routes": [{"path": "/v", "text": "ok"}]})"), host_files_);
  const ScopedEnv bundle("CURL_CA_BUNDLE", host_files_.cert_file.c_str());
  // Built once, outside the loop: a client per request could not show that a connection is kept
  // between requests.
  const HttpClient client;
  for (int i = 0; i < 3; ++i) {
    const auto result = client.get({host.base_url() + "/v", {}, {}});
    ASSERT_TRUE(result) << result.error().message;
  }
  EXPECT_EQ(host.connection_count(), 1U);
}

}  // namespace
}  // namespace verdrift::net
