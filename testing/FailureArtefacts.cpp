/*
 * Names and writes the files a failed test leaves behind. KeepFailureText gets its path from
 * FailureArtefact, writes the text and prints where it is; outside a running test the path is
 * empty and nothing is written.
 */
#include "testing/FailureArtefacts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace kv::test {

bool CurrentTestFailed() { return ::testing::Test::HasFailure(); }

std::filesystem::path FailureArtefact(std::string_view suffix) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return {};
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised tests have slashes in their names, which would read as folders:
    // Sizes/Render.Plays/0 becomes Sizes.Render.Plays.0.
    for (char& c : name)
        if (c == '/') c = '.';
    const char* dir = std::getenv("KV_FAILURE_DIR");
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "kv-failed-tests";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / (name + std::string(suffix));
}

bool KeepFailureText(std::string_view suffix, std::string_view text) {
    const std::filesystem::path file = FailureArtefact(suffix);
    if (file.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the buffer, so a late write error still shows in the check below.
    out.close();
    if (!out) return false;
    ReportFailureArtefact(file, "log");
    return true;
}

void ReportFailureArtefact(const std::filesystem::path& file, std::string_view what) {
    std::cout << "[ kept    ] " << what << " of the failed test: " << file.string() << std::endl;
}

}  // namespace kv::test
