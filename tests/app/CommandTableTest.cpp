// Every command of the table, run as the built executable: a command added to the
// table is covered here from the moment it is there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Commands.h"
#include "support/RunHerdline.h"

namespace herd::test {
namespace {

// The table is checked to be non-empty first, because the loop would pass without testing anything
// on an empty one. The name is copied into a std::string so that it can be joined with the
// arguments, and SCOPED_TRACE puts it into each failure message.
TEST(CommandTable, EveryCommandPrintsItsHelpAndTheVersion) {
    ASSERT_FALSE(Commands().empty());
    for (const Command& command : Commands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        RunResult help = RunHerdline(name + " --help");
        EXPECT_EQ(help.exitCode, 0) << help.output;
        // The space after the name matters: without it, the usage line of a command whose name
        // merely begins with this one would pass too.
        EXPECT_TRUE(help.output.starts_with("usage: herdline " + name + " ")) << help.output;
        EXPECT_EQ(help.output, command.help);

        RunResult version = RunHerdline(name + " --version");
        EXPECT_EQ(version.exitCode, 0) << version.output;
        // HERDLINE_VERSION must be a string literal, since it is joined with its neighbours at
        // compile time.
        EXPECT_EQ(version.output, "herdline " HERDLINE_VERSION "\n");
    }
}

TEST(CommandTable, TheTopLevelHelpListsEveryCommandWithItsSummary) {
    RunResult top = RunHerdline("--help");
    ASSERT_EQ(top.exitCode, 0) << top.output;
    EXPECT_EQ(top.output, TopLevelHelp());
    const std::vector<std::string> lines = OutputLines(top.output);
    ASSERT_FALSE(lines.empty());
    std::string usage = "usage: herdline [";
    for (const Command& command : Commands()) {
        const std::string name(command.name);
        // Comparing addresses finds the first entry, which works only while Commands() hands out
        // the same container on each call. Commands a and b give "usage: herdline [a|b", and the
        // closing bracket is added after the loop.
        usage += (&command == &Commands().front() ? "" : "|") + name;
        // Only the start and the end of a line are matched, so the padding between name and
        // summary may change freely.
        bool listed = false;
        for (const std::string& line : lines)
            listed =
                listed || (line.starts_with("  " + name + " ") && line.ends_with(" " + std::string(command.summary)));
        EXPECT_TRUE(listed) << name << " is not listed with its summary:\n" << top.output;
    }
    EXPECT_EQ(lines[0], usage + "] [options]");
}

TEST(CommandTable, WithNoCommandNamedTheFirstOfTheTableRuns) {
    // The first argument is an option, so the help that comes back shows which command was chosen.
    RunResult run = RunHerdline("--headless --help");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, Commands().front().help);
}

TEST(CommandTable, AnUnknownOptionIsOneLineThatTheCheckAndTheExecutableAgreeOn) {
    for (const Command& command : Commands()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        EXPECT_EQ(CheckArguments(name, {}), "") << "no arguments are sound arguments";
        // One expected text serves both the direct check and the executable, which adds only the
        // newline and exit code 2.
        const std::string expected = "herdline " + name + ": unknown option '--no-such-option' (see --help)";
        EXPECT_EQ(CheckArguments(name, {"--no-such-option"}), expected);
        RunResult run = RunHerdline(name + " --no-such-option");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, expected + "\n");
    }
    // For an unknown command the check gives the line alone, while the executable prints the
    // top-level help after it.
    EXPECT_EQ(CheckArguments("no-such-command", {}), "herdline: unknown command 'no-such-command'");
    RunResult unknown = RunHerdline("no-such-command");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.output, "herdline: unknown command 'no-such-command'\n" + TopLevelHelp());
}

}  // namespace
}  // namespace herd::test
