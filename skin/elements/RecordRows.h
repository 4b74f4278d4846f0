#pragma once
// Walking the shortcut and special rows of an element record, numbered from 1
// in record order, the way every element takes them at creation.
#include <functional>
#include <string>

namespace kv::skin {

class ZkTransferbutton;

using RowVisitor = std::function<void(const std::string& name, const std::string& value)>;

// Hands each shortcut (name, key text) of the record to visit, in record order.
void ForEachShortcut(const ZkTransferbutton& record, const RowVisitor& visit);
// Hands each special (name, value) of the record to visit, in record order.
void ForEachSpecial(const ZkTransferbutton& record, const RowVisitor& visit);

}  // namespace kv::skin
