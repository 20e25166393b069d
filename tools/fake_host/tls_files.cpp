/*
 * Creates the directory, then has the openssl command write a certificate and an unencrypted key
 * there, and returns both paths.
 */
#include "fake_host/tls_files.hpp"

#include <cstdlib>
#include <system_error>

namespace verdrift::fake_host {

namespace {

// Quotes a path as one shell word. A single quote cannot be escaped inside single quotes, so it
// closes the quotes, adds an escaped one and reopens them: it's becomes 'it'\''s'.
std::string quoted(const std::filesystem::path& path) {
  std::string out = "'";
  for (char c : path.string()) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

}  // namespace

tl::expected<TlsFiles, std::string> make_self_signed_cert(const std::filesystem::path& dir) {
  std::error_code error;
  // A directory that already exists is not an error.
  std::filesystem::create_directories(dir, error);
  if (error) return tl::unexpected("cannot create " + dir.string() + ": " + error.message());
  TlsFiles files{dir / "cert.pem", dir / "key.pem"};
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
      " -keyout " +
      quoted(files.key_file) + " -out " + quoted(files.cert_file) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    return tl::unexpected("openssl could not make a certificate in " + dir.string());
  }
  return files;
}

}  // namespace verdrift::fake_host
