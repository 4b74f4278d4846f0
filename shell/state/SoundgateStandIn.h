#pragma once
// The audio side until the bridge client is written: binds the life-cycle
// calls, the proxy command and the undo query by name from the bridge library
// and passes their results on. After an init that failed (or could not bind)
// it calls nothing in the library; every other call answers 0.
#include <string>

#include "shell/state/SoundBridge.h"

namespace kv::shell {

class SoundgateStandIn : public SoundBridge {
public:
    explicit SoundgateStandIn(std::string libraryPath);
    ~SoundgateStandIn() override;
    SoundgateStandIn(const SoundgateStandIn&) = delete;
    SoundgateStandIn& operator=(const SoundgateStandIn&) = delete;

    // Whether the library was found and bound; why not otherwise.
    const std::string& error() const { return error_; }
    bool started() const { return started_; }

    int32_t DoSoundgateInit(const SoundgateStart& start) override;
    int32_t DoSoundgateCleanUp() override;
    int32_t SendProxyCommand(const std::string& command, double value) override;
    bool MainCanUndo() override;
    int32_t MainPlay(int32_t) override { return 0; }
    int32_t SetDisplayYPos(int32_t, int32_t) override { return 0; }
    int32_t SetArrangerParent(uint64_t, int32_t) override { return 0; }
    int32_t MoveArranger(int32_t, int32_t, int32_t, int32_t) override { return 0; }

    // The result when the library cannot be bound.
    static constexpr int32_t kNotBound = -1000;

private:
    using InitFn = int (*)(const char*, const char*, const char*, int, int, int, int, double, int, int, int, int);
    using IntFn = int (*)();
    using ProxyFn = int (*)(const char*, double);

    std::string path_;
    std::string error_;
    void* handle_ = nullptr;
    InitFn init_ = nullptr;
    IntFn cleanUp_ = nullptr;
    ProxyFn proxy_ = nullptr;
    IntFn canUndo_ = nullptr;
    bool started_ = false;
};

}  // namespace kv::shell
