#pragma once

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

namespace verdrift::net {

// Runs curl_global_init exactly once per process, whichever thread gets here first.
void ensure_curl_initialized();

struct CurlEasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
  void operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

// Move-only owners of libcurl handles.
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// A share handle for DNS answers and TLS sessions, locked per kind of data so that
// transfers on several threads can use it at once.
class CurlShare {
 public:
  CurlShare();
  ~CurlShare();
  CurlShare(const CurlShare&) = delete;
  CurlShare& operator=(const CurlShare&) = delete;
  CurlShare(CurlShare&&) = delete;
  CurlShare& operator=(CurlShare&&) = delete;

  CURLSH* get() const noexcept { return handle_; }

 private:
  static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
  static void unlock(CURL* handle, curl_lock_data data, void* self);

  CURLSH* handle_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes_;
};

}  // namespace verdrift::net
