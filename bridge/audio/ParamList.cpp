/*
 * Stores typed values in a vector searched from the front, so the first of several equal
 * identifiers wins. Adding and both setters end in Write, which stores the value and then tells
 * the entry's listener, on the caller's thread and before returning. The entry's type decides
 * which member of the value is used, so callers must fill the matching one.
 */
#include "bridge/audio/ParamList.h"

namespace {
// Thrown as a plain const char*, so a handler for std::exception does not catch it.
const char* const kTypeMismatch = "type mismatch";
}

void ParamListener::TextChanged(const char*) { throw kTypeMismatch; }
void ParamListener::PointerChanged(void*) { throw kTypeMismatch; }
void ParamListener::DoubleChanged(double) { throw kTypeMismatch; }
void ParamListener::IntChanged(int) { throw kTypeMismatch; }

ParamList::ParamList(const ParamList& other) : entries_(other.entries_) {
    for (auto& e : entries_) {
        e.listener = nullptr;
        // The copied value still points into the other list's text, so it is moved to this entry's
        // own string.
        if (e.type == PT_STRING) e.value.szVal = e.text.c_str();
    }
}

ParamList& ParamList::operator=(const ParamList& other) {
    // Assigning drops this list's listeners, so self-assignment has to be skipped to keep them.
    if (this != &other) {
        ParamList copy(other);
        entries_ = std::move(copy.entries_);
        for (auto& e : entries_)
            if (e.type == PT_STRING) e.value.szVal = e.text.c_str();
    }
    return *this;
}

void ParamList::AddDouble(const KVGUID& id, double value, const char* name, ParamListener* listener) {
    Add(id, PT_DOUBLE, UniDouble(value), name, listener);
}

void ParamList::AddInt(const KVGUID& id, int value, const char* name, ParamListener* listener) {
    Add(id, PT_INT, UniInt(value), name, listener);
}

void ParamList::AddText(const KVGUID& id, const char* value, const char* name, ParamListener* listener) {
    Add(id, PT_STRING, UniText(value), name, listener);
}

void ParamList::Add(const KVGUID& id, PARAMTYPE type, const UNIPARAM& value, const char* name,
                    ParamListener* listener) {
    Entry e;
    e.id = id;
    e.type = type;
    e.name = name != nullptr ? name : "";
    e.listener = listener;
    // The entry is in the list before its value is written, so a listener that looks it up finds
    // it. Entries added later are not there yet, which makes the order of adding matter to such
    // listeners.
    entries_.push_back(std::move(e));
    // The listener hears the default once.
    Write(entries_.back(), value);
}

KVGUID ParamList::IdAt(int index) const { return Valid(index) ? entries_[std::size_t(index)].id : KVGUID{}; }

void ParamList::Get(const KVGUID& id, UNIPARAM& out) const {
    for (const auto& e : entries_) {
        if (e.id == id) {
            Read(e, out);
            return;
        }
    }
}

void ParamList::GetAt(int index, UNIPARAM& out) const {
    if (Valid(index)) Read(entries_[std::size_t(index)], out);
}

PARAMTYPE ParamList::TypeAt(int index) const {
    return Valid(index) ? entries_[std::size_t(index)].type : static_cast<PARAMTYPE>(-1);
}

const char* ParamList::NameAt(int index) const { return Valid(index) ? entries_[std::size_t(index)].name.c_str() : ""; }

// The value is not compared with the old one: setting an equal value notifies the listener again.
void ParamList::Set(const KVGUID& id, const UNIPARAM& value) {
    for (auto& e : entries_) {
        if (e.id == id) {
            Write(e, value);
            return;
        }
    }
}

void ParamList::SetAt(int index, const UNIPARAM& value) {
    if (Valid(index)) Write(entries_[std::size_t(index)], value);
}

// Text comes from the entry's own copy, because value.szVal may hold the pointer a caller passed
// in.
void ParamList::Read(const Entry& e, UNIPARAM& out) {
    if (e.type == PT_STRING)
        out.szVal = e.text.c_str();
    else
        out = e.value;
}

void ParamList::Write(Entry& e, const UNIPARAM& value) {
    if (e.type == PT_STRING) {
        e.text = value.szVal != nullptr ? value.szVal : "";
        // The entry is used again after this call, so a listener must not add entries to the same
        // list, which could move them.
        if (e.listener != nullptr) e.listener->TextChanged(e.text.c_str());
        e.value = value;
        return;
    }
    // Stored before the notification, so a listener reading the list sees the new value; it also
    // stays stored if the listener throws.
    e.value = value;
    if (e.listener == nullptr) return;
    switch (e.type) {
        case PT_DOUBLE:
            e.listener->DoubleChanged(value.dVal);
            break;
        case PT_INT:
            e.listener->IntChanged(value.iVal);
            break;
        case PT_POINTER:
            e.listener->PointerChanged(value.pVal);
            break;
        default:
            break;
    }
}
