// The library's one entry point.
#include "activex/masteroutput/MasterOutputControl.h"
#include "activex/masteroutput/SoundPort.h"
#include "kv/masteroutput/masteroutput.h"
#include "platform/sound/SoundOutput.h"

extern "C" KV_Endstufe2* Kv_Endstufe2_Create() {
    return new kv::masteroutput::MasterOutputControl(
        [] { return std::make_unique<kv::masteroutput::SoundPort>(kv::sound::DefaultSoundDevice()); });
}
