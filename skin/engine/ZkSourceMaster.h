#pragma once
// The source master of the element pictures: where they are and whether the
// graphics block stands in for the loose files.
#include <cstdint>
#include <string>

namespace kv::skin {

class ZkInterface;

class ZkSourceMaster {
public:
    void SetInterface(ZkInterface* i) { interface_ = i; }
    void SetAppPath(const std::string& p) { appPath_ = p; }
    void SetPicPath(const std::string& p);
    const std::string& appPath() const { return appPath_; }
    const std::string& picPath() const { return picPath_; }
    bool NoLoadBreakEvents = false;
    // True when the graphics block "data00.bin" is in the folder.
    bool CheckBlockDatei(const std::string& folder);
    // Keeps the switch and the folder. The block's picture format belongs to
    // the image loader, which reads it when the pictures are loaded.
    void BMPBlockbearbeitung(bool present, const std::string& folder);
    bool blockPresent() const { return blockPresent_; }
    const std::string& blockFolder() const { return blockFolder_; }

private:
    ZkInterface* interface_ = nullptr;
    std::string appPath_, picPath_, blockFolder_;
    bool blockPresent_ = false;
};

}  // namespace kv::skin
