#pragma once
// What a failed desktop test leaves behind: files named after the test (its
// suite and name, "Suite.Name"; the parameter's slash made a dot) in the
// build's folder of failures (KV_FAILURE_DIR, which the test runs set), and
// a line on the test's output naming each, so the run's log says where they
// are.
#include <filesystem>
#include <string>
#include <string_view>

namespace kv::test {

// True while the running test has failed.
bool CurrentTestFailed();
// "<failures>/<Suite>.<Name><suffix>"; empty when no test runs.
std::filesystem::path FailureArtefact(std::string_view suffix);
// Writes text as the failed test's artefact and names it on the output;
// false when it could not be written.
bool KeepFailureText(std::string_view suffix, std::string_view text);
// Names a kept artefact on the output.
void ReportFailureArtefact(const std::filesystem::path& file, std::string_view what);

}  // namespace kv::test
