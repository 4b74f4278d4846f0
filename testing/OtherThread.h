#pragma once
// Runs a call on a thread of its own and waits for it: how the thread-rule
// tests make a call from a thread other than the one that owns an object.

#include <functional>
#include <thread>

namespace kv::test {

inline void OnOtherThread(const std::function<void()>& call) {
    std::thread other(call);
    other.join();
}

}  // namespace kv::test
