/*
 * Checks that claiming the instance lock for a save directory succeeds once per directory, and
 * that a later claim for the same directory reports AlreadyRunning and leaves the first claim one
 * raise request to collect. Each test gets a lock directory under the system temp folder, named by
 * process id. The fixture constructor creates it and the destructor removes it with everything
 * inside. The tests also check that dropping a claim deletes its socket file, that a socket file
 * left behind does not block a new claim, and that a missing directory or a link at the lock path
 * makes the claim fail.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/window/InstanceLock.h"

namespace window {

namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public testing::Test {
protected:
    InstanceLockTest() {
        // The process id keeps runs in different processes from sharing one lock directory.
        directory = fs::temp_directory_path() / ("qm-instance-" + std::to_string(getpid()));
        fs::create_directories(directory);
    }
    ~InstanceLockTest() override { fs::remove_all(directory); }

    fs::path directory;
};

}  // namespace

TEST_F(InstanceLockTest, SecondStartFindsTheFirstAndAsksItToRaise) {
    InstanceClaim first = InstanceLock::Claim("/saves/a", directory);
    ASSERT_EQ(first.outcome, InstanceOutcome::First) << first.error;
    ASSERT_TRUE(first.lock);
    // A fresh claim starts with no pending raise requests.
    EXPECT_EQ(first.lock->TakeRaiseRequests(), 0);

    const InstanceClaim second = InstanceLock::Claim("/saves/a", directory);
    EXPECT_EQ(second.outcome, InstanceOutcome::AlreadyRunning);
    EXPECT_FALSE(second.lock);
    // The second claim counted as one request, and taking requests resets the count, so the next
    // take returns 0.
    EXPECT_EQ(first.lock->TakeRaiseRequests(), 1);
    EXPECT_EQ(first.lock->TakeRaiseRequests(), 0);

    // Another save directory is another game.
    const InstanceClaim other = InstanceLock::Claim("/saves/b", directory);
    EXPECT_EQ(other.outcome, InstanceOutcome::First);
    // A claim for another save directory sends no raise request to the first.
    EXPECT_EQ(first.lock->TakeRaiseRequests(), 0);
}

TEST_F(InstanceLockTest, EndingTheFirstFreesTheKeyEvenAfterAStaleSocket) {
    fs::path socketPath;
    {
        InstanceClaim first = InstanceLock::Claim("/saves/a", directory);
        ASSERT_EQ(first.outcome, InstanceOutcome::First);
        socketPath = first.lock->SocketPath();
        EXPECT_TRUE(fs::exists(socketPath));
    }
    EXPECT_FALSE(fs::exists(socketPath));
    // A copy that died leaves its socket file behind; the next one replaces it.
    { std::ofstream(socketPath) << "left over"; }
    InstanceClaim next = InstanceLock::Claim("/saves/a", directory);
    ASSERT_EQ(next.outcome, InstanceOutcome::First) << next.error;
    // This claim reaches `next` through the replaced socket, which the single raise request
    // counted on the next line proves.
    EXPECT_EQ(InstanceLock::Claim("/saves/a", directory).outcome, InstanceOutcome::AlreadyRunning);
    EXPECT_EQ(next.lock->TakeRaiseRequests(), 1);
}

TEST_F(InstanceLockTest, UnusableDirectoryOrPlantedLinkFails) {
    const InstanceClaim missing = InstanceLock::Claim("/saves/a", directory / "missing");
    EXPECT_EQ(missing.outcome, InstanceOutcome::Failed);
    EXPECT_NE(missing.error.find("missing"), std::string::npos);

    // A link where the lock file belongs is never followed.
    InstanceClaim probe = InstanceLock::Claim("/saves/link", directory);
    ASSERT_EQ(probe.outcome, InstanceOutcome::First);
    const fs::path lockPath = probe.lock->LockPath();
    // Releasing the claim frees the lock file so it can be swapped for a link.
    probe.lock.reset();
    fs::remove(lockPath);
    fs::create_symlink(directory / "target", lockPath);
    EXPECT_EQ(InstanceLock::Claim("/saves/link", directory).outcome, InstanceOutcome::Failed);
    // Nothing appeared at the link's target, so the claim did not write through the link.
    EXPECT_FALSE(fs::exists(directory / "target"));
}

}  // namespace window
