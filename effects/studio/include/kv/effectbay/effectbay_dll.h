/* The effect studio: load a mono 16-bit WAV file, choose effects, listen to
 * the result through the sound card and render it into a new WAV file.
 *
 * Call FxSetFile or FxSetFileNoTS first (optionally FxSetCarrierFile,
 * FxSetMetronomeWAV, FxSetBPM), then effect switches and parameters in any
 * order, FxPlay and FxStop as often as wanted (parameters may change during
 * playback), FxWriteToWAV to render, and FxUnload at the end. No function
 * reports an error; FxWriteToWAV answers 1 when the file was written.
 * Switch arguments count by their lowest 8 bits (0 off, anything else on).
 * Strings are zero-terminated file paths. */
#ifndef KV_EFFECTBAY_DLL_H
#define KV_EFFECTBAY_DLL_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KV_FX_API __attribute__((visibility("default")))
#else
#define KV_FX_API
#endif

KV_FX_API int FxInitialize(void);
KV_FX_API int FxUnload(void);
KV_FX_API void FxSetFile(const char* strName);
/* when Harmonizer is not wanted */
KV_FX_API void FxSetFileNoTS(const char* strName);
KV_FX_API void FxSetCarrierFile(const char* strName);
/* necessary tempo info for Echo, default=125 */
KV_FX_API void FxSetBPM(float bpm);
KV_FX_API void FxPlay(void);
/* not during playback! */
KV_FX_API void FxHarmonizer_AddVoice(int semitones);
/* not during playback! */
KV_FX_API void FxHarmonizer_DelVoice(int semitones);
/* not during playback! */
KV_FX_API void FxHarmonizer_DelVoices(void);
KV_FX_API void FxHarmonizer_EnableVoice(int semitones, int bEnable);
KV_FX_API void FxHarmonizer_EnableVoices(int on);
/* fTone:[-1..+1] */
KV_FX_API void FxVocoder_SetTone(float fTone);
/* fContour:[0..1] */
KV_FX_API void FxVocoder_SetContour(float fContour);
/* fGain:[0..] default=0.004 */
KV_FX_API void FxVocoder_SetGain(float fGain);
KV_FX_API void FxTransposeBy(int semitones);
KV_FX_API void FxUseVocoder(int on);
KV_FX_API void FxUseEQ(int bUse);
/* no:[0..9] */
KV_FX_API void FxEQ_SetBand(int no, float dB);
KV_FX_API void FxUseDistortion(int bUse);
/* drive:[0..1000%+] */
KV_FX_API void FxDistortion_SetDrive(int drive);
KV_FX_API void FxDistortion_SetFilter(int promille);
KV_FX_API void FxUseEcho(int bUse);
/* no:[11..15] */
KV_FX_API void FxEcho_SetPattern(short no);
/* samples:[0..512k] */
KV_FX_API void FxEcho_SetDelayTime(int samples);
KV_FX_API void FxEcho_SetQDelayTime(float bpm, short numerator, short denominator);
KV_FX_API void FxEcho_SetDelayTimeFader(short promille);
KV_FX_API void FxEcho_SetFeedback(int promille);
KV_FX_API void FxEcho_SetFXVolume(int promille);
KV_FX_API void FxUseChorus(int bUse);
KV_FX_API void FxChorus_SetVolume(int promille);
KV_FX_API void FxChorus_SetSpeed(int promille);
KV_FX_API void FxUseMidSweep(int bUse);
KV_FX_API void FxMidSweep_SetResonance(int promille);
KV_FX_API void FxMidSweep_SetDepth(int promille);
KV_FX_API void FxMidSweep_SetSpeed(int promille);
KV_FX_API void FxUseReverb(int bUse);
/* Colour:[0,1,2,3,4] */
KV_FX_API void FxReverb_SetColour(short Colour);
KV_FX_API void FxReverb_SetTime(int promille);
/* samples:[0..32k] */
KV_FX_API void FxReverb_SetPreDelay(int samples);
KV_FX_API void FxReverb_SetFXVolume(int promille);
KV_FX_API void FxDoLoop(int b);
KV_FX_API void FxSetVolume(float fVolume);
KV_FX_API float FxGetPeak(void);
KV_FX_API void FxSetMetronomeWAV(const char* fileName);
KV_FX_API void FxUseMetronome(int on);
KV_FX_API int FxWriteToWAV(const char* strName);
KV_FX_API void FxStop(void);
KV_FX_API void FxSetTempo(float fTempo);

#ifdef __cplusplus
}
#endif

#endif
