// The exports of libkvConsole.so: each works on the one console of the
// process, made when the library is loaded with the stored settings and
// freed with it. No exception leaves an export: a failure goes to the error
// reporter and the export answers as for a failed step.
#include <string>

#include "common/KvException.h"
#include "console/Console.h"
#include "console/ConsoleWindowsFactory.h"
#include "console/LogLine.h"
#include "kv/console/console.h"

namespace {

using kv::console::Console;

Console& TheConsole() {
    static Console console(kv::console::LoadConsoleSettings());
    return console;
}

// Made when the library is loaded, not at the first call: the settings are
// read then, and the windows factory of the process is looked up once.
const bool kLoaded = [] {
    TheConsole().SetWindowsFactory(kv::console::HostWindowsFactory());
    return true;
}();

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

extern "C" {

ecModule ecRegisterModuleA(const char* name, ecColor color) {
    return KvGuarded<ecModule>(nullptr, [&] { return TheConsole().RegisterModule(Text(name), color); });
}

ecModule ecRegisterModuleW(const char16_t* name, ecColor color) {
    return KvGuarded<ecModule>(nullptr,
                               [&] { return TheConsole().RegisterModule(kv::console::NarrowUtf16(name), color); });
}

void ecUnregisterModule(ecModule module) {
    KvGuarded(0, [&] {
        TheConsole().UnregisterModule(module);
        return 0;
    });
}

void ecMessageStringA(ecModule module, const char* text) {
    KvGuarded(0, [&] {
        TheConsole().Message(module, text != nullptr ? std::string_view(text) : std::string_view());
        return 0;
    });
}

void ecMessageStringW(ecModule module, const char16_t* text) {
    KvGuarded(0, [&] {
        TheConsole().Message(module, kv::console::NarrowUtf16(text));
        return 0;
    });
}

void ecMessageInteger(ecModule module, int32_t value) {
    KvGuarded(0, [&] {
        TheConsole().Message(module, kv::console::IntegerText(value));
        return 0;
    });
}

void ecMessageFloat(ecModule module, float value) {
    KvGuarded(0, [&] {
        TheConsole().Message(module, kv::console::FloatText(static_cast<double>(value)));
        return 0;
    });
}

void ecMessagePointer(ecModule module, const void* value) {
    KvGuarded(0, [&] {
        TheConsole().Message(module, kv::console::PointerText(reinterpret_cast<uintptr_t>(value)));
        return 0;
    });
}

ecReference ecRegisterReferenceA(ecModule module, const char* name) {
    return KvGuarded<ecReference>(nullptr, [&] { return TheConsole().RegisterReference(module, Text(name)); });
}

ecReference ecRegisterReferenceW(ecModule module, const char16_t* name) {
    return KvGuarded<ecReference>(
        nullptr, [&] { return TheConsole().RegisterReference(module, kv::console::NarrowUtf16(name)); });
}

int32_t ecIncrement(ecReference reference) {
    return KvGuarded(0, [&] { return TheConsole().ChangeCounter(reference, 1); });
}

int32_t ecDecrement(ecReference reference) {
    return KvGuarded(0, [&] { return TheConsole().ChangeCounter(reference, -1); });
}

ecVariable ecRegisterVariableA(ecModule module, const char* name, int32_t type, const void* address) {
    return KvGuarded<ecVariable>(nullptr,
                                 [&] { return TheConsole().RegisterVariable(module, Text(name), type, address); });
}

ecVariable ecRegisterVariableW(ecModule module, const char16_t* name, int32_t type, const void* address) {
    return KvGuarded<ecVariable>(
        nullptr, [&] { return TheConsole().RegisterVariable(module, kv::console::NarrowUtf16(name), type, address); });
}

int32_t ecFlushVariable(ecVariable) {
    return KvGuarded(0, [&] { return TheConsole().FlushVariables(); });
}

void ecUnregisterVariable(ecVariable variable) {
    KvGuarded(0, [&] {
        TheConsole().UnregisterVariable(variable);
        return 0;
    });
}

void ecClearMessageLog() {
    KvGuarded(0, [&] {
        TheConsole().ClearLog();
        return 0;
    });
}

void ecDisableMessageLog() { TheConsole().SetLogActive(false); }

void ecEnableMessageLog() { TheConsole().SetLogActive(true); }

int32_t ecDisableModule(ecModule module) { return TheConsole().SetModuleEnabled(module, false); }

int32_t ecEnableModule(ecModule module) { return TheConsole().SetModuleEnabled(module, true); }

// The settings stack was never built: both do nothing.
void ecPushSettings() {}

void ecPopSettings() {}

void ecShowMessageLog() {
    KvGuarded(0, [&] {
        TheConsole().ShowView(0);
        return 0;
    });
}

void ecWatchVariable() {
    KvGuarded(0, [&] {
        TheConsole().ShowView(1);
        return 0;
    });
}

}  // extern "C"
