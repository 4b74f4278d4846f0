/*
 * Keeps one value slot for each entry of a spec table, in table order, so one spec index addresses
 * both. Identifiers are resolved by Find, a linear search; listing indexes go through
 * SpecIndexOfListed, which passes over unwritten entries when only set values are listed. Store
 * and Load then choose the field by the type the spec declares, since the incoming value's type is
 * not checked. The table is viewed and not copied, so it must outlive the set.
 */
#include "modules/audio/ParamSet.h"

#include <algorithm>

namespace kv::audio {

namespace {
// Text returns a reference, so an unknown identifier needs a string that outlives the call.
const std::string kEmpty;

// The integer view of any double, including ones read from a file: out of
// range saturates, NaN is 0 (a plain cast would be undefined).
std::int32_t ToInt(double d) {
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(d);
}
}  // namespace

ParamSet::ParamSet(std::span<const ParamSpec> specs, bool listOnlySet) : specs_(specs), listOnlySet_(listOnlySet) {
    // This must come before Values(), which picks the storage by the table's size and would
    // otherwise span an empty vector.
    if (specs.size() > kInlineValues) more_.resize(specs.size());
    const std::span<Value> values = Values();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // Both numeric views are seeded while set stays false: a default of 0.5 reads as 0.5 and
        // as int 0.
        values[i].d = specs[i].defaultValue;
        values[i].i = ToInt(specs[i].defaultValue);
    }
}

// Counts index down over the written entries. With three specs and the first unset, 0 gives spec
// 1, 1 gives spec 2 and 2 gives -1.
int ParamSet::SpecIndexOfListed(int index) const {
    if (index < 0) return -1;
    if (!listOnlySet_) return index < static_cast<int>(specs_.size()) ? index : -1;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (!Values()[i].set) continue;
        if (index-- == 0) return static_cast<int>(i);
    }
    return -1;
}

int ParamSet::Count() const {
    if (!listOnlySet_) return static_cast<int>(specs_.size());
    int n = 0;
    for (const auto& v : Values()) n += v.set ? 1 : 0;
    return n;
}

bool ParamSet::IdAt(int index, KVGUID& out) const {
    const int s = SpecIndexOfListed(index);
    if (s < 0) return false;
    out = specs_[s].id;
    return true;
}

PARAMTYPE ParamSet::TypeAt(int index) const {
    const int s = SpecIndexOfListed(index);
    return s < 0 ? PT_INT : specs_[s].type;
}

const char* ParamSet::DescrAt(int index) const {
    const int s = SpecIndexOfListed(index);
    return s < 0 ? "" : specs_[s].descr;
}

int ParamSet::Find(const KVGUID& id) const {
    for (std::size_t i = 0; i < specs_.size(); ++i)
        if (specs_[i].id == id) return static_cast<int>(i);
    return -1;
}

int ParamSet::ListedIndexOf(const KVGUID& id) const {
    int listed = 0;
    for (std::size_t i = 0; i < specs_.size(); ++i) {
        if (listOnlySet_ && !Values()[i].set) continue;
        if (specs_[i].id == id) return listed;
        ++listed;
    }
    return -1;
}

// The caller must pass a valid spec index. Numbers fill both views, so Int and Double work on
// either type: a stored 2.7 reads as int 2.
void ParamSet::Store(int spec, const UNIPARAM& value) {
    Value& v = Values()[spec];
    switch (specs_[spec].type) {
        case PT_INT:
            v.i = value.iVal;
            v.d = value.iVal;
            break;
        case PT_DOUBLE:
            v.d = value.dVal;
            v.i = ToInt(value.dVal);
            break;
        case PT_STRING:
            v.s = value.szVal != nullptr ? value.szVal : "";
            break;
        case PT_POINTER:
            v.p = value.pVal;
            break;
    }
    v.set = true;
}

void ParamSet::Load(int spec, UNIPARAM& out) const {
    const Value& v = Values()[spec];
    switch (specs_[spec].type) {
        case PT_INT:
            out = UniInt(v.i);
            break;
        case PT_DOUBLE:
            out = UniDouble(v.d);
            break;
        case PT_STRING:
            // The pointer leads into the set's own string, so a later Store to this entry can
            // invalidate it.
            out = UniText(v.s.c_str());
            break;
        case PT_POINTER:
            out = UniPointer(v.p);
            break;
    }
}

bool ParamSet::Get(const KVGUID& id, UNIPARAM& out) const {
    const int s = Find(id);
    if (s < 0 || (listOnlySet_ && !Values()[s].set)) return false;
    Load(s, out);
    return true;
}

bool ParamSet::GetByIndex(int index, UNIPARAM& out) const {
    const int s = SpecIndexOfListed(index);
    if (s < 0) return false;
    Load(s, out);
    return true;
}

bool ParamSet::Set(const KVGUID& id, const UNIPARAM& value) {
    const int s = Find(id);
    if (s < 0) return false;
    Store(s, value);
    return true;
}

bool ParamSet::SetByIndex(int index, const UNIPARAM& value) {
    // By index the full table counts, so that index 0 is always the first entry.
    if (index < 0 || index >= static_cast<int>(specs_.size())) return false;
    // GetByIndex counts listed entries instead: in a list-only set with nothing written, writing
    // index 1 makes that value readable at index 0.
    Store(index, value);
    return true;
}

bool ParamSet::IsSet(const KVGUID& id) const {
    const int s = Find(id);
    return s >= 0 && Values()[s].set;
}

// The fallback serves unknown or unlisted identifiers; a set that lists everything returns the
// spec's default for an unwritten entry.
double ParamSet::Double(const KVGUID& id, double fallback) const {
    const int s = Find(id);
    if (s < 0 || (listOnlySet_ && !Values()[s].set)) return fallback;
    return Values()[s].d;
}

std::int32_t ParamSet::Int(const KVGUID& id, std::int32_t fallback) const {
    const int s = Find(id);
    if (s < 0 || (listOnlySet_ && !Values()[s].set)) return fallback;
    return Values()[s].i;
}

// No check of the set flag is needed, because an unwritten string is empty anyway.
const std::string& ParamSet::Text(const KVGUID& id) const {
    const int s = Find(id);
    return s < 0 ? kEmpty : Values()[s].s;
}

void* ParamSet::Pointer(const KVGUID& id) const {
    const int s = Find(id);
    return s < 0 ? nullptr : Values()[s].p;
}

void ParamSet::CopyValuesFrom(const ParamSet& other) {
    // Slots correspond only when both sets view the same table, which is judged by address;
    // otherwise nothing is copied.
    if (other.specs_.data() != specs_.data()) return;
    const std::span<Value> values = Values();
    // The set flags travel with the values, so unwritten entries stay unwritten in the copy.
    std::copy(other.Values().begin(), other.Values().end(), values.begin());
    // A pointer (a meter address) belongs to the part it was handed to.
    for (std::size_t i = 0; i < specs_.size(); ++i)
        if (specs_[i].type == PT_POINTER) values[i] = Value{};
}

}  // namespace kv::audio
