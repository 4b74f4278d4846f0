// The table libkv_net_curl.so hands kv_net when it is loaded.
#include "platform/net/NetBackend.h"
#include "platform/net/curl/Transfers.h"

namespace kv::net::transfer {
namespace {

constexpr NetBackend kBackend = {Download, Fetch};

}  // namespace
}  // namespace kv::net::transfer

const kv::net::NetBackend* KvNetBackend() { return &kv::net::transfer::kBackend; }
