#pragma once
// What a list view element and its host form call out to: the host's
// command and universal events, drops, scene indexes, the skin's scaling and
// picture folder. Tests replace it with a recording one.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/engine/EngineTypes.h"

namespace kv::skin {

class ZkInterface;

class BrixServices {
public:
    virtual ~BrixServices() = default;
    virtual void Command(const std::string& name, const std::string& value, const std::string& element,
                         int32_t elementindex) = 0;
    virtual void Event(const std::string& name, std::vector<ZkValue>& values) = 0;
    virtual void DragDrop(const std::string& name, std::vector<ZkValue>& values) = 0;
    virtual int32_t SceneIndex(const std::string& scene) = 0;
    virtual int32_t Scale(int32_t value) = 0;
    // The skin's picture folder (program folder, picture path and graphics
    // folder joined).
    virtual std::string PictureFolder() = 0;
};

// The services over the shared interface object.
class EngineBrixServices : public BrixServices {
public:
    explicit EngineBrixServices(ZkInterface* interfaceobject) : interface_(interfaceobject) {}
    void Command(const std::string& name, const std::string& value, const std::string& element,
                 int32_t elementindex) override;
    void Event(const std::string& name, std::vector<ZkValue>& values) override;
    void DragDrop(const std::string& name, std::vector<ZkValue>& values) override;
    int32_t SceneIndex(const std::string& scene) override;
    int32_t Scale(int32_t value) override;
    std::string PictureFolder() override;

private:
    ZkInterface* interface_;
};

}  // namespace kv::skin
