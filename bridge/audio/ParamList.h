#pragma once
// The typed parameter store of the bridge's own arrange and property objects:
// entries in the order they were added, each with a display name and an
// optional listener told of every change.
//
// Thread rule: changed on the user-interface thread; an owner whose values a
// feeder thread reads guards them itself.

#include <string>
#include <vector>

#include "common/KvGuid.h"
#include "common/UniParam.h"

// Observer of one parameter. A listener serves one kind of value; the other
// three notifications throw "type mismatch".
class ParamListener {
public:
    virtual ~ParamListener() = default;
    virtual void TextChanged(const char* text);
    virtual void PointerChanged(void* pointer);
    virtual void DoubleChanged(double value);
    virtual void IntChanged(int value);
};

// Binds a member function of an owner to the double notification.
template <class Owner>
class DoubleParamListener : public ParamListener {
public:
    using Handler = void (Owner::*)(double);
    DoubleParamListener(Owner* owner, Handler handler) : owner_(owner), handler_(handler) {}
    void DoubleChanged(double value) override { (owner_->*handler_)(value); }

private:
    Owner* owner_;
    Handler handler_;
};

class ParamList {
public:
    struct Entry {
        KVGUID id;
        UNIPARAM value{};
        std::string text;  // the stored copy of a text value
        PARAMTYPE type = PT_INT;
        std::string name;
        ParamListener* listener = nullptr;
    };

    ParamList() = default;
    // A copy has the same entries and values but no listeners: the listeners
    // belong to the original's owner and may die with it.
    ParamList(const ParamList& other);
    ParamList& operator=(const ParamList& other);

    void AddDouble(const KVGUID& id, double value, const char* name, ParamListener* listener = nullptr);
    void AddInt(const KVGUID& id, int value, const char* name, ParamListener* listener = nullptr);
    void AddText(const KVGUID& id, const char* value, const char* name, ParamListener* listener = nullptr);

    int Count() const { return int(entries_.size()); }
    // Out-of-range indexes answer a zero identifier, -1 as type, an empty
    // name, and leave values unchanged.
    KVGUID IdAt(int index) const;
    // An unknown identifier leaves the value unchanged. A text reads as the
    // stored copy (empty when none), valid until the entry changes.
    void Get(const KVGUID& id, UNIPARAM& out) const;
    void GetAt(int index, UNIPARAM& out) const;
    PARAMTYPE TypeAt(int index) const;
    const char* NameAt(int index) const;
    // Sets the first entry with the identifier; none: nothing.
    void Set(const KVGUID& id, const UNIPARAM& value);
    void SetAt(int index, const UNIPARAM& value);

private:
    void Add(const KVGUID& id, PARAMTYPE type, const UNIPARAM& value, const char* name, ParamListener* listener);
    static void Read(const Entry& e, UNIPARAM& out);
    static void Write(Entry& e, const UNIPARAM& value);
    bool Valid(int index) const { return index >= 0 && index < Count(); }

    std::vector<Entry> entries_;
};
