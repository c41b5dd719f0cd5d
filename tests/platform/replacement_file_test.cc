/*
 * Exercises replacing a host file in one step: create a replacement for a path, write it, seal it,
 * then publish it, in that order. Until publishing, the target keeps its earlier content, and a
 * replacement destroyed before that leaves the directory as it was. Each test has its own
 * Workspace and runs once for each way of making the replacement.
 */
#include "platform/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/faults.h"
#include "support/workspace.h"

namespace quillo::platform {
namespace {

using testing::Workspace;

void writeAll(HostFile& f, const std::string& bytes) { writeHost(f, bytes.data(), bytes.size()); }

// Both ways a replacement can be made: unnamed where the host allows, and
// under a temporary name.
class Replacement : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { forceNamedTemporaries() = GetParam(); }
  // The switch outlives the test, so without this reset later tests in the same process could run
  // with named temporaries.
  void TearDown() override { forceNamedTemporaries() = false; }
};

TEST_P(Replacement, TakesTheNameOnlyWhenPublished) {
  Workspace ws;
  ws.write("reply.txt", "earlier");
  auto f = createReplacement({"REPLY.TXT", ws.path("reply.txt")});
  ASSERT_TRUE(f.has_value());
  writeAll(*f, "new mail");
  EXPECT_EQ(ws.read("reply.txt"), "earlier");
  sealReplacement(*f);
  EXPECT_EQ(ws.read("reply.txt"), "earlier");
  publishReplacement(*f);
  EXPECT_EQ(ws.read("reply.txt"), "new mail");
  // A temporary name left behind would show up in this listing.
  EXPECT_EQ(ws.list(), std::vector<std::string>{"reply.txt"});
}

TEST_P(Replacement, AnAbandonedOneLeavesNothing) {
  Workspace ws;
  ws.write("reply.txt", "earlier");
  {
    // The inner blocks end each replacement's life before the checks below, once unsealed and once
    // sealed.
    auto f = createReplacement({"REPLY.TXT", ws.path("reply.txt")});
    ASSERT_TRUE(f.has_value());
    writeAll(*f, "half");
  }
  {
    auto f = createReplacement({"OTHER.TXT", ws.path("other.txt")});
    ASSERT_TRUE(f.has_value());
    sealReplacement(*f);  // sealed, never published
  }
  EXPECT_EQ(ws.read("reply.txt"), "earlier");
  EXPECT_EQ(ws.list(), std::vector<std::string>{"reply.txt"});
}

TEST_P(Replacement, SymlinksAreReplacedNeverFollowed) {
  Workspace ws;
  ws.makeDir("mail");
  ws.makeDir("outside");
  ws.write("outside/v1", "keep me");
  ASSERT_EQ(::symlink("../outside/v1", ws.path("mail/reply.txt").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/none", ws.path("mail/mail.out").c_str()), 0);  // dangling
  for (const char* name : {"mail/reply.txt", "mail/mail.out"}) {
    auto f = createReplacement({"X", ws.path(name)});
    ASSERT_TRUE(f.has_value()) << name;
    writeAll(*f, "new");
    sealReplacement(*f);
    publishReplacement(*f);
    struct stat st;
    // lstat examines the name itself; stat would follow a remaining link and could report a
    // regular file.
    ASSERT_EQ(::lstat(ws.path(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(ws.read(name), "new") << name;
  }
  EXPECT_EQ(ws.read("outside/v1"), "keep me");
  // Writing through the dangling link would have created outside/none, so v1 must still be alone.
  EXPECT_EQ(ws.list("outside"), std::vector<std::string>{"v1"});
}

TEST_P(Replacement, KeepsThePermissionsOfTheFileItReplaces) {
  Workspace ws;
  ws.write("private.txt", "earlier");
  ASSERT_EQ(::chmod(ws.path("private.txt").c_str(), 0600), 0);
  // A fixed mask makes the expected mode of new.txt independent of the environment: 0666 without
  // the 022 bits is 0644. The replaced private.txt must stay at 0600.
  mode_t mask = ::umask(022);
  for (const char* name : {"private.txt", "new.txt"}) {
    auto f = createReplacement({"X", ws.path(name)});
    ASSERT_TRUE(f.has_value());
    sealReplacement(*f);
    publishReplacement(*f);
  }
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat(ws.path("private.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(ws.path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The first name is held by a directory, the second lacks its parent directory, and the third has
// 300 bytes, more than the usual limit of 255. Creation reports each by an empty optional and may
// leave no temporary behind.
TEST_P(Replacement, NamesThatCannotTakeAFile) {
  Workspace ws;
  ws.makeDir("reply.err");
  EXPECT_FALSE(createReplacement({"X", ws.path("reply.err")}).has_value());
  EXPECT_FALSE(createReplacement({"X", ws.path("missing/reply.txt")}).has_value());
  EXPECT_FALSE(createReplacement({"X", ws.path(std::string(300, 'n'))}).has_value());
  EXPECT_EQ(ws.list(), std::vector<std::string>{"reply.err"});
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, Replacement, ::testing::Bool());

}  // namespace
}  // namespace quillo::platform
