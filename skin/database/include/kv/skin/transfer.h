#pragma once
// Transfer records: what the database hands to the skin engine's start-up
// code, one object per record, filled by the database's copy operations (CopySharedFields,
// record_fields.h).
// Their text and number fields are the records' own (records.h); the lists
// arrive through Add operations, which append: nothing clears a transfer
// object except UnloadAll.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kv/skin/records.h"

namespace kv::skin {

// Ordered (name, value) pairs, read back with 1-based indices.
class TransferPairs {
public:
    void Add(std::string name, std::string value) { pairs_.emplace_back(std::move(name), std::move(value)); }
    int32_t Number() const { return static_cast<int32_t>(pairs_.size()); }
    // False (and the outputs untouched) for an index outside 1..Number().
    bool Get(int32_t index, std::string& name, std::string& value) const;
    // Value of the first pair whose name equals name without regard to case.
    std::string ValueOf(const std::string& name) const;
    void Clear() { pairs_.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

class ZkTransferApplication : public ZkApplicationFields {
public:
    void AddSpecial(std::string n, std::string v) { specials_.Add(std::move(n), std::move(v)); }
    int32_t GetSpecialNumber() const { return specials_.Number(); }
    bool GetSpecial(int32_t index, std::string& n, std::string& v) const { return specials_.Get(index, n, v); }
    std::string GetSpecialValue(const std::string& n) const { return specials_.ValueOf(n); }
    void UnloadAll() { specials_.Clear(); }

private:
    TransferPairs specials_;
};

class ZkTransferScene : public ZkSceneFields {
public:
    void AddFirstElement(std::string n) { first_.push_back(std::move(n)); }
    void AddSecondElement(std::string n) { second_.push_back(std::move(n)); }
    void AddLastElement(std::string n) { last_.push_back(std::move(n)); }
    int32_t GetFirstElementNumber() const { return static_cast<int32_t>(first_.size()); }
    int32_t GetSecondElementNumber() const { return static_cast<int32_t>(second_.size()); }
    int32_t GetLastElementNumber() const { return static_cast<int32_t>(last_.size()); }
    // Empty text for an index outside 1..number.
    std::string GetFirstElement(int32_t index) const { return Pick(first_, index); }
    std::string GetSecondElement(int32_t index) const { return Pick(second_, index); }
    std::string GetLastElement(int32_t index) const { return Pick(last_, index); }

    void AddSpecial(std::string n, std::string v) { specials_.Add(std::move(n), std::move(v)); }
    int32_t GetSpecialNumber() const { return specials_.Number(); }
    bool GetSpecial(int32_t index, std::string& n, std::string& v) const { return specials_.Get(index, n, v); }
    std::string GetSpecialValue(const std::string& n) const { return specials_.ValueOf(n); }
    void UnloadAll();

private:
    static std::string Pick(const std::vector<std::string>& list, int32_t index);
    std::vector<std::string> first_, second_, last_;
    TransferPairs specials_;
};

class ZkTransferbutton : public ZkElementFields {
public:
    void AddShortCut(std::string n, std::string key) { shortcuts_.Add(std::move(n), std::move(key)); }
    int32_t GetShortcutNumber() const { return shortcuts_.Number(); }
    bool GetShortcut(int32_t index, std::string& n, std::string& key) const { return shortcuts_.Get(index, n, key); }
    void AddSpecial(std::string n, std::string v) { specials_.Add(std::move(n), std::move(v)); }
    int32_t GetSpecialNumber() const { return specials_.Number(); }
    bool GetSpecial(int32_t index, std::string& n, std::string& v) const { return specials_.Get(index, n, v); }
    void UnloadAll() {
        shortcuts_.Clear();
        specials_.Clear();
    }

private:
    TransferPairs shortcuts_;
    TransferPairs specials_;
};

class ZkTransferBitmap : public ZkBitmapFields {
public:
    int32_t memTop = 0;  // set by the picture code; the database copy leaves it alone

    void UnloadAll() {}
};

}  // namespace kv::skin
