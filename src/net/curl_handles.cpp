/*
 * Starts libcurl on first use, then builds a share handle whose lock callbacks libcurl itself
 * calls during transfers, each kind of data mapping to its own mutex.
 */
#include "net/curl_handles.hpp"

#include <cstddef>
#include <stdexcept>

namespace verdrift::net {

void ensure_curl_initialized() {
  // A function-local static is initialised once even when several threads race here.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  // The stored result is tested on every call, so a failed start throws each time and is never
  // retried.
  if (result != CURLE_OK) {
    throw std::runtime_error(curl_easy_strerror(result));
  }
}

CurlShare::CurlShare() {
  ensure_curl_initialized();
  handle_ = curl_share_init();
  if (handle_ == nullptr) {
    throw std::runtime_error("curl_share_init failed");
  }
  // The callbacks get this pointer back as self, so the object must keep its address while the
  // handle lives.
  curl_share_setopt(handle_, CURLSHOPT_USERDATA, this);
  curl_share_setopt(handle_, CURLSHOPT_LOCKFUNC, &CurlShare::lock);
  curl_share_setopt(handle_, CURLSHOPT_UNLOCKFUNC, &CurlShare::unlock);
  curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CurlShare::~CurlShare() { curl_share_cleanup(handle_); }

void CurlShare::lock(CURL* /*handle*/, curl_lock_data data, curl_lock_access /*access*/,
                     void* self) {
  auto index = static_cast<std::size_t>(data);
  auto& mutexes = static_cast<CurlShare*>(self)->mutexes_;
  // Unlock applies the same bound, so a kind outside the array is skipped on both sides.
  if (index < mutexes.size()) mutexes[index].lock();
}

void CurlShare::unlock(CURL* /*handle*/, curl_lock_data data, void* self) {
  auto index = static_cast<std::size_t>(data);
  auto& mutexes = static_cast<CurlShare*>(self)->mutexes_;
  if (index < mutexes.size()) mutexes[index].unlock();
}

}  // namespace verdrift::net
