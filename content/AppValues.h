// Application values that both the skin and the sample archive carry: the
// program finds the archive's block file by the skin's BLOCK value, and
// numbers the samples it inserts from INSERT_SAMPLE_NUMMER upwards, above
// every sample number the archive ships.
#pragma once

namespace kv::content {

// The block file is the sample folder + kBlockName + "D".
inline constexpr const char* kBlockName = "Vimba50";
inline constexpr const char* kBlockSuffix = "D";
inline constexpr const char* kSampleDatabaseName = "Vimba50d.inf";

// Above every sample number of the shipped archive (the generator checks it).
inline constexpr int kInsertSampleNumber = 20000;

// The web archive's server (ARCHIVESERVER): none ships, so the pool's web
// archive shows the offline page until the user names one in the settings.
inline constexpr const char* kArchiveServer = "";

// The skin's base tempo (BPMBASE), which the start mix's song has too.
inline constexpr int kBaseBeatsPerMinute = 140;

}  // namespace kv::content
