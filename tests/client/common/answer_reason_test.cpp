#include "client/common/answer_reason.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace verdrift::client {
namespace {

constexpr const char* kUrl = "https://api.github.com/repos/acme/shop";
const std::string kShownUrl = kUrl;

net::HttpResponse answer(long status, std::string body,
                         std::vector<std::pair<std::string, std::string>> headers = {},
                         std::string url = kUrl) {
  return net::HttpResponse{status, std::move(body), std::move(headers), std::move(url)};
}

TEST(AnswerReason, WhatTheProgramMakesOfAnErrorStatus) {
  struct Case {
    const char* name;
    net::HttpResponse answer;
    Credentials credentials;
    FailureReason expected;  // its status and url are checked apart
    std::string url = kShownUrl;
  };
  const std::vector<Case> cases = {
      {"github bad credentials",
       answer(401, R"({"message":"Bad credentials"})"),
       Credentials::Token,
       {"the token was rejected (expired or revoked?)",
        "HTTP 401 from " + kShownUrl + ": Bad credentials"}},
      {"gitlab 401",
       answer(401, R"({"message":"401 Unauthorized"})"),
       Credentials::Token,
       {"the token was rejected (expired or revoked?)",
        "HTTP 401 from " + kShownUrl + ": 401 Unauthorized"}},
      {"no token, no word about it",
       answer(401, ""),
       Credentials::None,
       {"", "HTTP 401 from " + kShownUrl}},
      {"single sign-on",
       answer(403, R"({"message":"Resource protected by organization SAML enforcement."})",
              {{"x-github-sso",
                "required; url=https://github.com/orgs/acme/sso?authorization_request=XYZ"}}),
       Credentials::Token,
       {"the token must be authorised for the organisation's single sign-on",
        "HTTP 403 from " + kShownUrl + ": Resource protected by organization SAML enforcement."}},
      {"plain 403",
       answer(403, R"({"error":"insufficient_scope"})"),
       Credentials::Token,
       {"", "HTTP 403 from " + kShownUrl + ": insufficient_scope"}},
      {"moved repository",
       answer(301, R"({"message":"Moved Permanently","url":"x"})",
              {{"location", "https://user:pw@api.github.com/repositories/42?token=no#frag"}}),
       Credentials::Token,
       {"the repository moved to https://api.github.com/repositories/42",
        "HTTP 301 from " + kShownUrl + ": Moved Permanently"}},
      {"gitlab 404, url without query or user-info",
       answer(404, R"({"message":"404 Project Not Found"})", {},
              "https://bot:secret@gitlab.acme.test/api/v4/projects/7?private_token=x"),
       Credentials::Token,
       {"", "HTTP 404 from https://gitlab.acme.test/api/v4/projects/7: 404 Project Not Found"},
       "https://gitlab.acme.test/api/v4/projects/7"},
      {"html error page",
       answer(502, "<html>Bad gateway</html>"),
       Credentials::Token,
       {"", "HTTP 502 from " + kShownUrl}},
      {"field errors are not a message",
       answer(400, R"({"message":{"name":["taken"]}})"),
       Credentials::Token,
       {"", "HTTP 400 from " + kShownUrl}},
  };
  for (const auto& c : cases) {
    const auto reason = reason_for_status(c.answer, c.credentials);
    ASSERT_TRUE(reason.has_value()) << c.name;
    FailureReason expected = c.expected;
    expected.status = c.answer.status;
    expected.url = c.url;
    EXPECT_EQ(*reason, expected) << c.name;
  }
  EXPECT_EQ(reason_for_status(answer(200, "{}"), Credentials::Token), std::nullopt);
  EXPECT_EQ(reason_for_status(answer(204, ""), Credentials::Token), std::nullopt);
}

TEST(AnswerReason, HostTextIsMadeVisibleAndCut) {
  // ESC ] title BEL, a line feed and the C1 CSI, then far more than a line holds.
  const std::string body =
      R"({"message":"\u001b]0;pwned\u0007 line\nbreak \u009b)" + std::string(1000, 'x') + "\"}";
  const auto reason = reason_for_status(answer(500, body), Credentials::Token);
  ASSERT_TRUE(reason.has_value());
  const std::string line = reason->line();
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos);
  EXPECT_NE(line.find("\u241b]0;pwned\u2407 line\u240abreak \uFFFD"), std::string::npos);
  EXPECT_LT(line.size(), 300U);
  EXPECT_TRUE(line.ends_with("\u2026"));
}

TEST(AnswerReason, TransportErrorsAndUnreadableBodies) {
  EXPECT_EQ(reason_for_transport_error(
                net::HttpError{"Couldn't connect to server", "http://127.0.0.1:9/v?x=1"}),
            (FailureReason{"", "Couldn't connect to server (http://127.0.0.1:9/v)", std::nullopt,
                           "http://127.0.0.1:9/v"}));
  EXPECT_EQ(
      reason_for_transport_error(net::HttpError{"rate limit reached; resets at 14:05", kUrl, true}),
      (FailureReason{"rate limit reached; resets at 14:05", kShownUrl, std::nullopt, kShownUrl}));
  EXPECT_EQ(reason_for_transport_error(net::HttpError{"URL contains a line break"}),
            (FailureReason{"", "URL contains a line break"}));
  const FailureReason unreadable =
      reason_for_unreadable_body(answer(200, "[]"), "missing field `name`");
  EXPECT_EQ(unreadable.line(),
            "unreadable answer (missing field `name`), HTTP 200 from " + kShownUrl);
  EXPECT_EQ(unreadable.status, 200);
  EXPECT_EQ(unreadable.url, kShownUrl);
}

}  // namespace
}  // namespace verdrift::client
