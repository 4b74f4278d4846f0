/*
 * Loads the enumerator library at run time and drives it through its interface alone. The fixture
 * opens the library, creates one enumerator for each test and releases both afterwards. The tests
 * compare the listed names with the media layer's own table, then check what a refused category or
 * index leaves behind.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kv/enumerator/enumerator.h"
#include "platform/media/Compressors.h"

namespace {

// The enumerator as the scene opens it: by its library's name.
class Enumerator : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but not TearDown, which therefore has to cope
    // with a null library.
    void SetUp() override {
        lib_ = ::dlopen(KV_ENUMERATOR_LIB, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << ::dlerror();
        auto create = reinterpret_cast<Iaufzahlen* (*)()>(::dlsym(lib_, "KV_Enumerator_Create"));
        ASSERT_NE(create, nullptr);
        e_.reset(create());
        ASSERT_NE(e_, nullptr);
    }
    void TearDown() override {
        // The enumerator goes first: its destructor is code inside the library and must run before
        // that is unloaded.
        e_.reset();
        if (lib_ != nullptr) ::dlclose(lib_);
    }
    std::vector<std::string> List(std::int32_t category) {
        // A count that is never written stays negative, so the loop reads nothing and the result
        // is empty.
        std::int32_t n = -7;
        EXPECT_EQ(e_->EnumerateFilters(category, &n), 0);
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < n; ++i) {
            std::string name;
            EXPECT_EQ(e_->GetFilter(i, name), 0);
            names.push_back(name);
        }
        return names;
    }
    void* lib_ = nullptr;
    std::unique_ptr<Iaufzahlen> e_;
};

TEST_F(Enumerator, ListsTheVideoCompressorsOnce) {
    ASSERT_EQ(e_->Initialize(), 0);
    std::vector<std::string> expected;
    for (const auto& c : kv::media::AvailableCompressors(true)) expected.emplace_back(c.friendlyName);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(List(1), expected);
    EXPECT_EQ(List(1), expected);  // a second enumeration replaces the list
    // Every name is one the export finds again.
    for (const std::string& name : expected) EXPECT_NE(kv::media::FindCompressor(name, true), nullptr) << name;
    // Categories that are known but have no entries succeed with an empty list, unlike the refused
    // ones below.
    EXPECT_EQ(List(4), List(5));
    EXPECT_EQ(e_->Unload(), 0);
}

TEST_F(Enumerator, RefusesUnknownCategoriesAndIndexes) {
    // Starts from a filled list, so the empty one after a refusal shows that the old entries were
    // dropped.
    ASSERT_FALSE(List(1).empty());
    for (std::int32_t category : {9, -1, 7}) {
        std::int32_t n = 42;
        EXPECT_EQ(e_->EnumerateFilters(category, &n), 1) << category;
        EXPECT_EQ(n, 42) << category;
        std::string name = "x";
        EXPECT_EQ(e_->GetFilter(0, name), 1) << category;  // the list is empty now
        EXPECT_EQ(name, "");
    }
    // Filled again, so that the indexes below are refused for their value and not because the list
    // is empty.
    List(1);
    std::string name = "x";
    EXPECT_EQ(e_->GetFilter(-1, name), 1);
    EXPECT_EQ(e_->GetFilter(1000, name), 1);
    EXPECT_EQ(name, "");
}

}  // namespace
