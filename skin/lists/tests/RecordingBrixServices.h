/*
 * Stands in for the host's side of the interface: whatever an element reports is stored in order,
 * and every question gets a fixed answer. Events and drops share one list, so a test sees their
 * order relative to each other; commands are kept apart as joined text.
 */
#pragma once
// What a list view element or combo box reports, kept for a test to read.
#include <string>
#include <vector>

#include "skin/lists/BrixServices.h"

namespace kv::skin::test {

struct RecordingBrixServices : BrixServices {
    struct Call {
        std::string name;
        std::vector<ZkValue> values;
    };
    std::vector<Call> events;
    std::vector<std::string> commands;
    void Command(const std::string& name, const std::string& value, const std::string& element,
                 int32_t index) override {
        commands.push_back(name + " " + value + " " + element + " " + std::to_string(index));
    }
    // The values are copied, so later changes by the caller do not reach the record.
    void Event(const std::string& name, std::vector<ZkValue>& values) override { events.push_back({name, values}); }
    void DragDrop(const std::string& name, std::vector<ZkValue>& values) override { events.push_back({name, values}); }
    int32_t SceneIndex(const std::string&) override { return 3; }
    int32_t Scale(int32_t value) override { return value; }
    std::string PictureFolder() override { return folder; }
    std::string folder;
};

}  // namespace kv::skin::test
