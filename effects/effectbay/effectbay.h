#pragma once
/* The effect rack: 16-bit PCM at 44.1 kHz through one process-wide mono chain
 * (equaliser, chorus, multi-tap delay, master reverb, sweep filter, exciter,
 * master level, pitch) and one stereo chain (equaliser, compressor, stereo
 * width, master level, pitch). No handles: every call works on the library's
 * own chains.
 *
 * Setters use the low 16 bits of their argument as a signed value unless
 * noted; switches (…_Enable) take a pointer to the value to store, and the
 * value 1 also clears the stage's memories. Calls that touch one chain must
 * not overlap; settings go in between blocks. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define EFFECTBAY_API __attribute__((visibility("default")))
#else
#define EFFECTBAY_API
#endif

/* mono chain */
EFFECTBAY_API int32_t FX_SetBufferLen(const int32_t* length);
EFFECTBAY_API int32_t FX_GetNewBufferLen(void);
EFFECTBAY_API int32_t FX_Render(const int16_t* in, int16_t* out);
EFFECTBAY_API void FX_Clear(void);
EFFECTBAY_API void Equalizer_SetGain(int32_t band, float gain);
EFFECTBAY_API void Equalizer_Enable(const int32_t* on);
EFFECTBAY_API void MultiTap_SetPattern(int32_t pattern);
EFFECTBAY_API void MultiTap_SetDelayTime(int32_t samples);
EFFECTBAY_API void MultiTap_SetFeedback(int32_t value);
EFFECTBAY_API void MultiTap_SetFXVolume(int32_t value);
EFFECTBAY_API void MultiTap_Enable(const int32_t* on);
EFFECTBAY_API int32_t FX_LoadPattern(const char* path);
EFFECTBAY_API int32_t MasterVerb_SetColor(int32_t colour);
EFFECTBAY_API void MasterVerb_SetTime(int32_t value);
EFFECTBAY_API void MasterVerb_SetPredelay(int32_t samples);
EFFECTBAY_API void MasterVerb_SetFXVolume(int32_t value);
EFFECTBAY_API void MasterVerb_Enable(const int32_t* on);
EFFECTBAY_API void Chorus_SetSpeed(int32_t value);
EFFECTBAY_API void Chorus_SetVolume(int32_t value);
EFFECTBAY_API void Chorus_SetVoices(int32_t voices);
EFFECTBAY_API void Chorus_Enable(const int32_t* on);
EFFECTBAY_API void Sweep_SetDepth(int32_t value);
EFFECTBAY_API void Sweep_SetResonance(int32_t value);
EFFECTBAY_API void Sweep_SetSpeed(int32_t value);
EFFECTBAY_API void Sweep_Sync(void);
EFFECTBAY_API void Sweep_Enable(const int32_t* on);
EFFECTBAY_API void Exciter_SetFilter(int32_t value);
EFFECTBAY_API void Exciter_SetDrive(int32_t value);
EFFECTBAY_API void Exciter_Enable(const int32_t* on);
EFFECTBAY_API void Pitch_SetPitch(int32_t pitch);
EFFECTBAY_API void Pitch_Enable(const int32_t* on);
EFFECTBAY_API void Master_SetVolume(int32_t value);

/* stereo chain */
EFFECTBAY_API int32_t FX_SetStereoBufferLen(const int32_t* length);
EFFECTBAY_API int32_t FX_GetNewStereoBufferLen(void);
EFFECTBAY_API int32_t FX_RenderStereo(int16_t* source, int16_t* destination);
EFFECTBAY_API void FX_ClearStereo(void);
EFFECTBAY_API void StereoEqualizer_SetGain(int32_t band, float gain);
EFFECTBAY_API void StereoEqualizer_Enable(const int32_t* on);
EFFECTBAY_API void StereoCompressor_SetDrive(int32_t value);
EFFECTBAY_API void StereoCompressor_SetSpeed(int32_t value);
EFFECTBAY_API void StereoCompressor_SetGain(int32_t value);
EFFECTBAY_API void StereoCompressor_Enable(const int32_t* on);
EFFECTBAY_API void StereoWide_SetSpread(int32_t value);
EFFECTBAY_API void StereoWide_Enable(const int32_t* on);
EFFECTBAY_API void StereoPitch_SetPitch(int32_t pitch);
EFFECTBAY_API void StereoPitch_Enable(const int32_t* on);
EFFECTBAY_API void StereoMaster_SetVolume(int32_t value);

#ifdef __cplusplus
}
#endif
