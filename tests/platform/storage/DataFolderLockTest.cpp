#include <csignal>
#include <cstdlib>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/storage/DataFolderLock.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

namespace fs = std::filesystem;

// The first game on a folder holds it until it ends; one that comes while it runs does not.
TEST(DataFolderLock, TheFirstGameHoldsTheFolderUntilItEnds) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    {
        DataFolderLock first(data);
        EXPECT_TRUE(first.MaySave());
        EXPECT_EQ(first.Problem(), "");
        EXPECT_TRUE(fs::is_regular_file(data / DataFolderLock::kFileName)) << "the folder was made for it";
        DataFolderLock second(data);
        EXPECT_FALSE(second.MaySave());
        EXPECT_TRUE(second.InUse());
        EXPECT_EQ(second.Problem(), "STORAGE: the data folder " + data.string() +
                                        " is in use by another running game, so this one saves nothing there");
        DataFolderLock elsewhere(dir.Path() / "other");
        EXPECT_TRUE(elsewhere.MaySave()) << "another folder is another lock";
    }
    DataFolderLock after(data);
    EXPECT_TRUE(after.MaySave()) << "let go when the first ended";
}

// A game killed outright lets go of the folder too: the system drops the lock with the process.
TEST(DataFolderLock, AKilledGameLetsGoOfTheFolder) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        DataFolderLock held(dir.Path());
        const char byte = held.MaySave() ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) std::_Exit(1);
        ::pause();
        std::_Exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(byte, 'y');
    EXPECT_TRUE(DataFolderLock(dir.Path()).InUse()) << "held by the other process";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(DataFolderLock(dir.Path()).MaySave());
}

// A link under the lock's name is not followed, and the game that finds it saves nothing.
TEST(DataFolderLock, ALinkUnderTheLocksNameIsRefused) {
    TempDir dir;
    const fs::path outside = dir.Path() / "elsewhere";
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    fs::create_symlink(outside, data / DataFolderLock::kFileName);
    DataFolderLock lock(data);
    EXPECT_FALSE(lock.MaySave());
    EXPECT_FALSE(lock.InUse());
    EXPECT_EQ(lock.Problem(), "STORAGE: " + (data / DataFolderLock::kFileName).string() +
                                  " is a symbolic link, not followed, so this game saves nothing in " + data.string());
    EXPECT_FALSE(fs::exists(outside)) << "nothing made outside the data folder";
}

}  // namespace
}  // namespace herd::test
