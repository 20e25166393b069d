#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

#include "fake_host/fake_host.hpp"

namespace verdrift::fake_host {

// Writes a fresh self-signed certificate for 127.0.0.1 (and localhost) and its key into
// `dir`, with the openssl tool. The certificate is its own issuer, so a client trusts it
// by putting cert_file in its CA bundle.
tl::expected<TlsFiles, std::string> make_self_signed_cert(const std::filesystem::path& dir);

}  // namespace verdrift::fake_host
