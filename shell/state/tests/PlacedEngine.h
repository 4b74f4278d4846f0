#pragma once
// The recording engine with elements placed where a test puts them (others
// where the recorder puts them) and a bridge that records the transport.
#include <map>
#include <string>
#include <vector>

#include "Recorders.h"

namespace kv::shell::test {

class PlacedEngine : public RecordingEngine {
public:
    std::map<std::string, Rect4> rects;
    bool leftButton = false;
    Rect4 ElementRect(int32_t e) override {
        const auto it = rects.find(nameOf(e));
        return it == rects.end() ? RecordingEngine::ElementRect(e) : it->second;
    }
    bool LeftButtonDown() override { return leftButton; }
};

class TransportBridge : public RecordingBridge {
public:
    std::vector<std::string> transport;
    int32_t ToggleMainLoop(int32_t use, int32_t start, int32_t end) override {
        transport.push_back("Loop " + std::to_string(use) + " " + std::to_string(start) + " " + std::to_string(end));
        return 0;
    }
    int32_t AudioSeekToBar(double bar) override {
        transport.push_back("Seek " + std::to_string(static_cast<int>(bar)));
        return 0;
    }
};

}  // namespace kv::shell::test
