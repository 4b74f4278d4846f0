#include "shell/core/RaiseDoor.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// A datagram of any text to the door, as another process of the user could send.
void Send(const fs::path& path, const std::string& text) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a),
              ssize_t(text.size()));
    ::close(fd);
}

TEST(RaiseDoor, ASecondStartAsksTheRunningOneOnce) {
    const kv::test::TempFolder t("kv-door");
    const fs::path path = t.Path() / "Vimba50.door";
    EXPECT_FALSE(RaiseDoor::Knock(path));  // nobody runs
    {
        RaiseDoor door;
        ASSERT_TRUE(door.Open(path));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_FALSE(door.Asked());
        EXPECT_TRUE(RaiseDoor::Knock(path));
        EXPECT_TRUE(door.Asked());
        EXPECT_FALSE(door.Asked());
        // Three starts in a row: one answer.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(RaiseDoor::Knock(path));
        EXPECT_TRUE(door.Asked());
        EXPECT_FALSE(door.Asked());
        // Anything but the request is dropped, also a long one.
        Send(path, "rais");
        Send(path, "raise and more");
        Send(path, std::string(4000, 'r'));
        EXPECT_FALSE(door.Asked());
    }
    // Closed with the program: the next start finds nobody.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(RaiseDoor::Knock(path));
}

// A door left behind by a program that died is replaced by the next one.
TEST(RaiseDoor, AStaleDoorIsReplacedAndAPathTooLongFails) {
    const kv::test::TempFolder t("kv-door");
    const fs::path path = t.Path() / "Vimba50.door";
    std::ofstream(path) << "left over";
    RaiseDoor door;
    ASSERT_TRUE(door.Open(path));
    EXPECT_TRUE(RaiseDoor::Knock(path));
    EXPECT_TRUE(door.Asked());

    const fs::path tooLong = t.Path() / std::string(200, 'd');
    RaiseDoor other;
    EXPECT_FALSE(other.Open(tooLong));
    EXPECT_FALSE(RaiseDoor::Knock(tooLong));
    EXPECT_FALSE(other.Asked());
}

}  // namespace
}  // namespace kv::shell::test
