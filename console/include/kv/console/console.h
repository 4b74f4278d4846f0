#pragma once
// The debug console's exports (libkvConsole.so, opened by name): code of any
// part of a process registers coloured modules, sends them messages, and
// shows reference counters and watched variables while it runs. Every
// export may be called from any thread.
#include <stdint.h>

#define KV_CONSOLE_API __attribute__((visibility("default")))

// A colour: red in the low byte, then green, then blue.
typedef uint32_t ecColor;
typedef struct ecModuleRecord* ecModule;
typedef struct ecReferenceRecord* ecReference;
typedef struct ecVariableRecord* ecVariable;

// What a watched variable's address holds; any other code is taken as
// ecPointer.
enum ecVarType {
    ecLong = 0,
    ecShort = 1,
    ecChar = 2,
    ecFloat = 3,
    ecDouble = 4,
    ecPointer = 5,
    ecString = 6,
    ecWideString = 7,
};

extern "C" {
// Texts are zero-terminated; wide texts are UTF-16 and keep the low byte of
// each code unit.
KV_CONSOLE_API ecModule ecRegisterModuleA(const char* name, ecColor color);
KV_CONSOLE_API ecModule ecRegisterModuleW(const char16_t* name, ecColor color);
KV_CONSOLE_API void ecUnregisterModule(ecModule module);
KV_CONSOLE_API void ecMessageStringA(ecModule module, const char* text);
KV_CONSOLE_API void ecMessageStringW(ecModule module, const char16_t* text);
KV_CONSOLE_API void ecMessageInteger(ecModule module, int32_t value);
KV_CONSOLE_API void ecMessageFloat(ecModule module, float value);
KV_CONSOLE_API void ecMessagePointer(ecModule module, const void* value);
KV_CONSOLE_API ecReference ecRegisterReferenceA(ecModule module, const char* name);
KV_CONSOLE_API ecReference ecRegisterReferenceW(ecModule module, const char16_t* name);
// Nonzero when the watch window was repainted, 0 when there is none.
KV_CONSOLE_API int32_t ecIncrement(ecReference reference);
KV_CONSOLE_API int32_t ecDecrement(ecReference reference);
// The caller keeps address valid until the variable is unregistered.
KV_CONSOLE_API ecVariable ecRegisterVariableA(ecModule module, const char* name, int32_t type, const void* address);
KV_CONSOLE_API ecVariable ecRegisterVariableW(ecModule module, const char16_t* name, int32_t type, const void* address);
KV_CONSOLE_API int32_t ecFlushVariable(ecVariable variable);
KV_CONSOLE_API void ecUnregisterVariable(ecVariable variable);
KV_CONSOLE_API void ecClearMessageLog();
KV_CONSOLE_API void ecDisableMessageLog();
KV_CONSOLE_API void ecEnableMessageLog();
KV_CONSOLE_API int32_t ecDisableModule(ecModule module);
KV_CONSOLE_API int32_t ecEnableModule(ecModule module);
KV_CONSOLE_API void ecPushSettings();
KV_CONSOLE_API void ecPopSettings();
KV_CONSOLE_API void ecShowMessageLog();
KV_CONSOLE_API void ecWatchVariable();
}
