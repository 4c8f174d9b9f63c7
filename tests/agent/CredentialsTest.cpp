// The credentials file: its lines, and the file refused when others may read it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Credentials.h"
#include "SysUtils.h"

namespace {

namespace fs = std::filesystem;
using agent::Credentials;

// Runs agent::ParseCredentials over a table of texts and agent::ReadCredentials over real files in
// a temporary folder. Each row of the table holds either the user and password to expect or the
// whole error message, and a non-empty error decides which of the two is checked. The file tests
// share a fixture that makes a new folder for each test, writes one valid file into it with the
// mode under test and removes the folder afterwards.
struct ParseCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    std::string text;
    std::string user;
    std::string password;
    std::string error;  // empty: parsed
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class CredentialsText : public testing::TestWithParam<ParseCase> {};

TEST_P(CredentialsText, GivesTheUserAndPasswordOrSaysWhichLineIsWrong) {
    const ParseCase& c = GetParam();
    if (!c.error.empty()) {
        try {
            agent::ParseCredentials(c.text, "/etc/q/c");
            // Without this, a text that parsed when it should be refused would pass the test
            // unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
        return;
    }
    // Values are taken literally up to the line break: "user=a b\r" gives "a b", while "password=
    // =x#y " keeps its leading and trailing blanks, the second = and the #.
    const Credentials credentials = agent::ParseCredentials(c.text, "/etc/q/c");
    EXPECT_EQ(credentials.user, c.user);
    EXPECT_EQ(credentials.password, c.password);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, CredentialsText,
    testing::Values(
        ParseCase{"Plain", "user=shop12\npassword=secret\n", "shop12", "secret", ""},
        ParseCase{"CommentsBlanksCrLfAndNoLastBreak",
                  "# sign\r\n\r\n  \nuser=a b\r\npassword= =x#y ", "a b", " =x#y ", ""},
        ParseCase{"EmptyPassword", "user=u\npassword=\n", "u", "", ""},
        ParseCase{"NoPassword", "user=u\n", "", "",
                  "credentials file /etc/q/c: no password=SECRET line"},
        ParseCase{"NoUser", "password=p\n", "", "", "credentials file /etc/q/c: no user=NAME line"},
        ParseCase{"OtherLine", "user=u\nsecret\npassword=p\n", "", "",
                  "credentials file /etc/q/c, line 2: neither user=NAME nor password=SECRET"}),
    [](const testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });
// clang-format on

class CredentialsFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quillon-agent-credentials-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the file anew and returns its path. The mode is set by chmod afterwards because the
    // stream creates a file under the umask, and an existing file keeps its old mode.
    std::string File(mode_t mode) {
        const fs::path path = dir_ / "credentials";
        std::ofstream(path) << "user=u\npassword=p\n";
        ::chmod(path.c_str(), mode);
        return path.string();
    }

    // Turns the outcome into a string: the exception's message, or "read" when nothing was thrown,
    // which matches none of the expected refusals.
    std::string Refusal(const std::string& path) {
        try {
            agent::ReadCredentials(path);
        } catch (const Exception& e) {
            return e.Message();
        }
        return "read";
    }

    fs::path dir_;
};

TEST_F(CredentialsFile, IsReadWhenOnlyItsOwnerMayReadIt) {
    for (const mode_t mode : {0600, 0400}) {
        EXPECT_EQ(agent::ReadCredentials(File(mode)).password, "p");
    }
}

TEST_F(CredentialsFile, IsRefusedWhenOthersHaveAnyAccessToIt) {
    // One bit for the group or for others is enough, even without read access: 0602 only lets
    // others write and 0610 only lets the group execute.
    for (const mode_t mode : {0640, 0604, 0644, 0660, 0602, 0610}) {
        const std::string path = File(mode);
        // Four octal digits and the closing null fit, as in "0640".
        char modeText[8];
        std::snprintf(modeText, sizeof modeText, "%04o", static_cast<unsigned>(mode));
        EXPECT_EQ(Refusal(path), "the credentials file " + path + " is open to other users (mode " +
                                     modeText + "); let its owner alone read it: chmod 600 " +
                                     path);
    }
}

TEST_F(CredentialsFile, ThatIsMissingOrNoFileIsRefusedWithTheReason) {
    const std::string missing = (dir_ / "none").string();
    EXPECT_EQ(Refusal(missing),
              "cannot read the credentials file " + missing + " (No such file or directory)");
    // The folder exists and mkdtemp gave it mode 0700, so neither a missing path nor an open mode
    // explains this refusal.
    EXPECT_EQ(Refusal(dir_.string()),
              "the credentials file " + dir_.string() + " is not a regular file");
}

}  // namespace
