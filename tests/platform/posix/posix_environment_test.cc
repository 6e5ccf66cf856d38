/*
 * Builds environments from hand-made argv and envp arrays and checks the command tail, the
 * separate arguments and the variable lookups that come out of them.
 */
#include "platform/posix/posix_environment.h"

#include <gtest/gtest.h>

namespace dialsift {
namespace {

TEST(EnvironmentTest, PosixCommandTailAndVariables) {
  char program[] = "dialsift", a[] = "303", b[] = "local.txt", c[] = "*.LST";
  char path[] = "PATH=/usr/bin::/bin", mixed[] = "Path=mixed", longer[] = "PATHX=x",
       home[] = "HOME=/home/u";
  char* argv[] = {program, a, b, c, nullptr};
  // PATHX and Path stand before PATH, so a lookup that matched by prefix or ignored case would
  // meet the wrong entry first.
  char* envp[] = {longer, mixed, path, home, nullptr};

  PosixEnvironment environment(4, argv, envp);
  EXPECT_EQ(environment.CommandTail(), "303 local.txt *.LST");
  // Each colon becomes a semicolon, and the empty entry between the two directories is kept.
  EXPECT_EQ(environment.Variable("PATH"), "/usr/bin;;/bin");
  EXPECT_EQ(environment.Variable("Path"), "mixed");  // exact name
  EXPECT_EQ(environment.Variable("HOME"), "/home/u");
  EXPECT_EQ(environment.Variable("PAT"), "");
  EXPECT_EQ(environment.Variable("TERM"), "");

  EXPECT_EQ(PosixEnvironment(1, argv, envp).CommandTail(), "");
  char cr[] = "303 x\ry";
  // The CR cuts the whole tail and not just its own word: the "303" after it is gone too.
  char* with_cr[] = {program, cr, a, nullptr};
  EXPECT_EQ(PosixEnvironment(3, with_cr, envp).CommandTail(), "303 x");  // CR ends it
}

TEST(EnvironmentTest, PosixArgumentsAreTheWordsAsTheShellPassedThem) {
  char program[] = "dialsift", a[] = "303", empty[] = "", spaced[] = "my out.txt", s[] = "S";
  char* argv[] = {program, a, empty, spaced, s, nullptr};
  char* envp[] = {nullptr};
  PosixEnvironment environment(5, argv, envp);
  EXPECT_EQ(environment.Arguments(), (std::vector<std::string>{"303", "my out.txt", "S"}));
  EXPECT_EQ(environment.CommandTail(), "303 my out.txt S");  // the empty word skipped
}

}  // namespace
}  // namespace dialsift
