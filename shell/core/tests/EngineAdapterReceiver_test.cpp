// The window that takes the keys while the 3D view runs full screen: never
// shown, it hands every key sent to it to the shell, one window per run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowRef.h"
#include "shell/core/EngineAdapter.h"

namespace kv::shell::test {
namespace {

TEST(EngineAdapterReceiver, KeysSentToTheHiddenWindowReachTheShell) {
    window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(window::Size{640, 480}));
    skin::SkinPlatform p;
    p.layer = &layer;
    p.libraryFolder = std::filesystem::temp_directory_path();
    skin::ZkAppMaster2 engine(std::move(p));
    auto adapter = std::make_unique<EngineAdapter>(engine, layer);

    std::vector<int32_t> first, second;
    const uint64_t handle = adapter->KeyReceiverWindow([&first](int32_t key) { first.push_back(key); });
    const window::WindowRef* ref = window::RefOf(reinterpret_cast<void*>(handle));
    ASSERT_NE(ref, nullptr);
    ASSERT_TRUE(ref->Valid());
    EXPECT_FALSE(layer.IsShown(ref->id));
    const window::WindowId id = ref->id;
    // The animator sends its key as a posted key-down; down and up alike reach the shell.
    window::KeyEvent a;
    a.keyCode = 0x41;
    layer.HandlerOf(id)->OnKeyDown(a);
    layer.HandlerOf(id)->OnKeyUp(a);
    EXPECT_EQ(first, (std::vector<int32_t>{0x41, 0x41}));
    // Asked again: the same window, keys to the new receiver.
    EXPECT_EQ(adapter->KeyReceiverWindow([&second](int32_t key) { second.push_back(key); }), handle);
    window::KeyEvent escape;
    escape.keyCode = 27;
    layer.HandlerOf(id)->OnKeyDown(escape);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second, std::vector<int32_t>{27});
    // The window goes with the adapter.
    adapter.reset();
    EXPECT_FALSE(layer.Exists(id));
}

}  // namespace
}  // namespace kv::shell::test
