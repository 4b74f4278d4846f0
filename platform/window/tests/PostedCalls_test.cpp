/*
 * Checks the queue of calls handed to the window layer: a call runs at a pump, in the order
 * posted, and one posted from inside a running call waits for the following pump.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::window {
namespace {

TEST(PostedCalls, RunInOrderAtThePumpNeverInsidePost) {
    WindowLayer layer(std::make_unique<HeadlessBackend>(Size{200, 100}));
    std::vector<std::string> ran;
    layer.Post([&] { ran.push_back("a"); });
    layer.Post([&] {
        ran.push_back("b");
        // Posted while the queue runs: the next pump.
        layer.Post([&] { ran.push_back("d"); });
    });
    layer.Post([&] { ran.push_back("c"); });
    // An empty call is not queued, so the count below is three.
    layer.Post(nullptr);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(layer.PostedCount(), 3u);
    layer.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    layer.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(layer.PostedCount(), 0u);
}

}  // namespace
}  // namespace kv::window
