#pragma once
// A typed parameter store addressed by identifier or by listing index, the
// way the document reads and writes the parameters of modules and parts.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/KvGuid.h"
#include "common/UniParam.h"

namespace kv::audio {

struct ParamSpec {
    KVGUID id;
    PARAMTYPE type;
    const char* descr;
    double defaultValue;  // ints take it truncated; strings and pointers start empty
};

class ParamSet {
public:
    // listOnlySet: only parameters that were written are listed (and read
    // back), so that a reader can tell "never set" from a default value.
    explicit ParamSet(std::span<const ParamSpec> specs, bool listOnlySet = false);

    int Count() const;
    bool IdAt(int index, KVGUID& out) const;
    PARAMTYPE TypeAt(int index) const;
    const char* DescrAt(int index) const;

    // False (value untouched) for an unknown or, when listing only set
    // values, an unset identifier.
    bool Get(const KVGUID& id, UNIPARAM& out) const;
    bool GetByIndex(int index, UNIPARAM& out) const;
    // False for an unknown identifier (ignored).
    bool Set(const KVGUID& id, const UNIPARAM& value);
    bool SetByIndex(int index, const UNIPARAM& value);

    int Find(const KVGUID& id) const;
    // The listing index of the identifier (as IdAt counts), -1 when it is
    // not listed.
    int ListedIndexOf(const KVGUID& id) const;
    bool IsSet(const KVGUID& id) const;
    double Double(const KVGUID& id, double fallback = 0.0) const;
    std::int32_t Int(const KVGUID& id, std::int32_t fallback = 0) const;
    const std::string& Text(const KVGUID& id) const;
    void* Pointer(const KVGUID& id) const;

    // Copies the values of another set of the same specs, pointers excepted.
    void CopyValuesFrom(const ParamSet& other);

private:
    struct Value {
        std::int32_t i = 0;
        double d = 0.0;
        std::string s;
        void* p = nullptr;
        bool set = false;
    };
    int SpecIndexOfListed(int index) const;
    void Store(int spec, const UNIPARAM& value);
    void Load(int spec, UNIPARAM& out) const;

    std::span<Value> Values() {
        return {specs_.size() <= kInlineValues ? inline_.data() : more_.data(), specs_.size()};
    }
    std::span<const Value> Values() const {
        return {specs_.size() <= kInlineValues ? inline_.data() : more_.data(), specs_.size()};
    }

    std::span<const ParamSpec> specs_;
    // A clip's part lists one value, and a load makes them by the ten
    // thousand: that many values live in the set itself, more in a block of
    // their own.
    static constexpr std::size_t kInlineValues = 1;
    std::array<Value, kInlineValues> inline_{};
    std::vector<Value> more_;
    bool listOnlySet_;
};

}  // namespace kv::audio
