// swaptide-reg run as a process on a temporary store, and its confirmation rules in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/hive_sqlite.h"
#include "settings/registry_data.h"
#include "settings/registry_variables.h"
#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_hive.h"
#include "tests/support/scoped_registry_dir.h"
#include "tools/reg_command.h"

namespace swaptide {
namespace {

using Args = std::vector<std::string>;

// The tests hand the tool the short hive name; its output is expected with the hive spelled out,
// as in kKeyName.
const std::string kKey = "HKCU\\Software\\Merrowdale\\swaptide";
const std::string kKeyName = "HKEY_CURRENT_USER\\Software\\Merrowdale\\swaptide";
const std::string kDone = "The operation completed successfully.\n";

// The separating space is added only once there is text, so no arguments at all give "", and
// {"query", "HKCU\\"} gives "query HKCU\".
std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ASCII letters in capitals.
std::string Upper(std::string text) {
  // Bytes outside a to z stay as they are. The bytes of a multi-byte UTF-8 character are all 0x80
  // or above, so such characters pass through whole.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The key's path below its hive: all after the first backslash.
std::string BelowHive(const std::string& key) { return key.substr(key.find('\\') + 1); }

// gtest builds a new fixture for each test, so each has its own dir_. The tool runs as a new
// process each time, so within a test one run hands values to the next only through the store on
// disk.
class SwaptideRegTest : public ::testing::Test {
 protected:
  // Runs the built tool with stdin a closed pipe, as under a service manager.
  ProgramResult Reg(const Args& args) const {
    // The arguments go as a vector with no shell between, so backslashes, spaces and an empty
    // string need no quoting here.
    Args argv{SWAPTIDE_REG_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
  }

  // Runs the tool from a shell script, which can give it arguments of any bytes: "$0" is the
  // tool.
  ProgramResult RegFromShell(const std::string& script) const {
    // sh -c takes the first operand after the script as $0, so the tool's path needs no quoting
    // inside the script.
    return RunProgram({"/bin/sh", "-c", script, SWAPTIDE_REG_PATH});
  }

  // The whole file is compared before and after a command, so a write shows even where the values
  // would query back the same. It covers the current user's store only.
  std::string StoreBytes() const { return FileBytes(dir_.CurrentUserFile()); }

  ScopedRegistryDir dir_;
};

TEST_F(SwaptideRegTest, AddedValuesQueryBackAsRegPrintsThem) {
  struct Case {
    std::string name;
    std::string type;
    std::string data;
    std::string shown;
  };
  // The types are matched in any letter case but shown in capitals, and numbers are shown in
  // lower-case hex whether given in decimal or hex: 4294967295 and 0xFFFFFFFF both come back as
  // 0xffffffff, the largest 32-bit value. Binary data comes back in capitals. An empty string
  // still leaves the four spaces after its type.
  const Case cases[] = {
      {"RSSsource", "REG_SZ", "/srv/received", "REG_SZ    /srv/received"},
      {"Spaced", "reg_sz", "C:\\Received Data\\RSS", "REG_SZ    C:\\Received Data\\RSS"},
      {"Empty", "REG_SZ", "", "REG_SZ    "},
      {"FromSatellite", "REG_DWORD", "1", "REG_DWORD    0x1"},
      {"ToSatellite", "REG_DWORD", "0xFFFFFFFF", "REG_DWORD    0xffffffff"},
      {"FormLeft", "REG_DWORD", "4294967295", "REG_DWORD    0xffffffff"},
      {"Home", "REG_EXPAND_SZ", "$HOME/rss", "REG_EXPAND_SZ    $HOME/rss"},
      {"Blob", "REG_BINARY", "0a1B", "REG_BINARY    0A1B"},
  };
  for (const Case& c : cases) {
    const ProgramResult added = Reg({"add", kKey, "/v", c.name, "/t", c.type, "/d", c.data});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, kDone);
    // The name is asked for in capitals and expected as it was added: FROMSATELLITE finds and
    // prints FromSatellite.
    const ProgramResult queried = Reg({"query", kKey, "/v", Upper(c.name)});
    EXPECT_EQ(queried.status, 0) << queried.err;
    EXPECT_EQ(queried.out, '\n' + kKeyName + "\n    " + c.name + "    " + c.shown + "\n\n");
  }
}

// Each value is read back twice, straight from the store and through the tool, so a fault in
// storing can be told from one in printing.
TEST_F(SwaptideRegTest, LongAndNonAsciiNamesAndDataKeepEveryByte) {
  struct Case {
    std::string key;        // as added
    std::string queryKey;   // the same key in other letter case
    std::string name;       // as added
    std::string queryName;  // the same name in other letter case
    std::string type;
    std::string data;
    RegistryValue stored;
    std::string shown;
  };
  // Just under the kernel's limit for one argument (128 KiB).
  const std::string longText = std::string(99996, 'x') + "\u00c4\u20ac\U0001F6F0";
  // Characters above U+FFFF take four bytes each in UTF-8 and a surrogate pair in UTF-16.
  const std::string surrogates = "\U0001D11E \U0001F600 \U0001F6F0";
  const Case cases[] = {
      {"HKCU\\Software\\Long", "HKCU\\SOFTWARE\\LONG", "RSSsource", "rsssource", "REG_SZ", longText,
       StringValue(longText), longText},
      {"HKCU\\Software\\\u00c4\u00d6\u00dc", "HKCU\\software\\\u00e4\u00f6\u00fc",
       "Gr\u00f6\u00dfe \u0396", "GR\u00d6\u00dfE \u03b6", "REG_SZ", "/srv/\u00fcber/\u53d7\u4fe1",
       StringValue("/srv/\u00fcber/\u53d7\u4fe1"), "/srv/\u00fcber/\u53d7\u4fe1"},
      {"HKCU\\Software\\\U0001F6F0", "HKCU\\Software\\\U0001F6F0", "\U0001F600 name",
       "\U0001F600 NAME", "REG_EXPAND_SZ", surrogates,
       StringValue(surrogates, ValueType::kExpandSz), surrogates},
      {"HKCU\\Software\\Blob",
       "hkcu\\software\\blob",
       "Nulls",
       "NULLS",
       "REG_BINARY",
       "00ff0000ab00",
       {ValueType::kBinary, std::string("\0\xff\0\0\xab\0", 6)},
       "00FF0000AB00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult added = Reg({"add", c.key, "/v", c.name, "/t", c.type, "/d", c.data});
    ASSERT_EQ(added.status, 0) << added.err;
    // The hive is a temporary that is gone after this statement, yet the key is read below: an
    // open key must not depend on its hive object still living.
    const auto key =
        SqliteHive(dir_.CurrentUserFile()).OpenKey(BelowHive(c.key), RegistryHive::Access::kRead);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadValue(c.name), c.stored);

    const ProgramResult queried = Reg({"query", c.queryKey, "/v", c.queryName});
    EXPECT_EQ(queried.status, 0) << queried.err;
    // The key as asked for, the value name as first written.
    const std::string keyName = "HKEY_CURRENT_USER\\" + BelowHive(c.queryKey);
    EXPECT_EQ(queried.out, '\n' + keyName + "\n    " + c.name + "    " + Upper(c.type) + "    " +
                               c.shown + "\n\n");
  }
  // Each key is listed as first spelled.
  EXPECT_EQ(Reg({"query", "HKCU\\Software"}).out,
            "\nHKEY_CURRENT_USER\\Software\n\n"
            "HKEY_CURRENT_USER\\Software\\Long\n"
            "HKEY_CURRENT_USER\\Software\\\u00c4\u00d6\u00dc\n"
            "HKEY_CURRENT_USER\\Software\\\U0001F6F0\n"
            "HKEY_CURRENT_USER\\Software\\Blob\n\n");
}

TEST_F(SwaptideRegTest, QueryOfAKeyListsItsValuesThenItsSubkeys) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  Reg({"add", kKey, "/v", "FromSatellite", "/t", "REG_DWORD", "/d", "1"});
  Reg({"add", kKey + "\\Sub", "/v", "x", "/t", "REG_DWORD", "/d", "0"});
  const ProgramResult queried = Reg({"query", "HKEY_CURRENT_USER\\software\\MERROWDALE\\swaptide"});
  EXPECT_EQ(queried.status, 0);
  // The heading and the subkey's path repeat the key as typed, with only the hive's name fixed.
  // Values come in the order they were added, not by name, and Sub is listed without its value x.
  EXPECT_EQ(queried.out,
            "\nHKEY_CURRENT_USER\\software\\MERROWDALE\\swaptide\n"
            "    RSSsource    REG_SZ    /srv/received\n"
            "    FromSatellite    REG_DWORD    0x1\n"
            "\n"
            "HKEY_CURRENT_USER\\software\\MERROWDALE\\swaptide\\Sub\n"
            "\n");
}

TEST_F(SwaptideRegTest, ToolAndProgramReadEachOthersValues) {
  Reg({"add", kKey, "/v", "FromSatellite", "/t", "REG_DWORD", "/d", "3"});
  Reg({"add", "HKLM\\Software\\Tarnfield Works\\fellgate", "/v", "RSSsource", "/t", "REG_SZ", "/d",
       "/srv/fellgate"});
  // The variables made after this call read the key that belongs to the given program path, so the
  // call has to come before them.
  InitRegistryVariables("/usr/bin/swaptide");
  EXPECT_EQ(TRegistryInteger("FromSatellite", 0).FValue, 3);
  {
    // The block ends the variable's life before the tool runs, and the query below expects the
    // assigned text to be in the store by then.
    TRegistryString source("RSSsource", "");
    source.FValue = "/srv/\u00fcber";
  }
  EXPECT_EQ(Reg({"query", kKey, "/v", "RSSsource"}).out,
            '\n' + kKeyName + "\n    RSSsource    REG_SZ    /srv/\u00fcber\n\n");
  // For fellgate a value was added under HKLM alone, so this read succeeds only if that hive is
  // consulted as well.
  InitRegistryVariables("/usr/bin/fellgate");
  EXPECT_EQ(TRegistryString("RSSsource", "").FValue, "/srv/fellgate");
}

TEST_F(SwaptideRegTest, ErrorsSayWhatIsWrongAndWriteNothing) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  Reg({"add", kKey + "\\Sub", "/v", "x", "/t", "REG_DWORD", "/d", "0"});
  const std::string before = StoreBytes();
  // With an empty snapshot the comparisons below could pass without a store to protect.
  ASSERT_FALSE(before.empty());

  const std::string notFound = "unable to find the specified registry key or value";
  const std::string useForce = "give /f";
  // The number cases sit at the edges: 4294967296 and 0x100000000 are both 2^32, one more than 32
  // bits hold, and "0x" has no digits. ABC is half a byte short. The deletes of missing things
  // carry /f, which must not turn them into successes. The last three name existing entries
  // without /f; rsssource counts as existing because names ignore letter case.
  const std::pair<Args, std::string> cases[] = {
      {{}, "Invalid syntax"},
      {{"frobnicate", kKey}, "unknown operation"},
      {{"query", "HKCR\\Software"}, "must begin with HKCU or HKLM"},
      {{"query", "HKCU\\"}, "below the hive"},
      {{"query", kKey, "/v"}, "/v needs a value"},
      {{"query", kKey, "/x"}, "unknown option"},
      {{"query", kKey, "/f"}, "query takes only /v"},
      {{"delete", kKey, "/d", "1"}, "delete takes only /v and /f"},
      {{"add", kKey, "/v", "N", "/t", "REG_SZ"}, "add needs /v, /t and /d"},
      {{"add", kKey, "/v", "N", "/v", "M", "/t", "REG_SZ", "/d", "x"}, "given twice"},
      {{"add", kKey, "/v", "N", "/t", "REG_QWORD", "/d", "1"}, "unknown type"},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "12x"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "-1"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "4294967296"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "0x100000000"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "0x"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", " 12"}, "REG_DWORD data"},
      {{"add", kKey, "/v", "N", "/t", "REG_BINARY", "/d", "ABC"}, "REG_BINARY data"},
      {{"add", kKey, "/v", "N", "/t", "REG_BINARY", "/d", "GG"}, "REG_BINARY data"},
      {{"query", kKey + "\\Missing"}, notFound},
      {{"query", kKey, "/v", "Missing"}, notFound},
      {{"delete", kKey, "/v", "Missing", "/f"}, notFound},
      {{"delete", "HKCU\\Software\\Nothing", "/f"}, notFound},
      {{"add", kKey, "/v", "rsssource", "/t", "REG_SZ", "/d", "/other"}, useForce},
      {{"delete", kKey, "/v", "RSSsource"}, useForce},
      {{"delete", kKey + "\\Sub"}, useForce},
  };
  for (const auto& [args, message] : cases) {
    const ProgramResult result = Reg(args);
    const std::string shown = Joined(args);
    EXPECT_EQ(result.status, 1) << shown;
    EXPECT_TRUE(result.err.starts_with("ERROR: ") && Has(result.err, message)) << shown << "\n"
                                                                               << result.err;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(StoreBytes(), before) << shown;
  }
  // Nor is a store made by a failed command.
  EXPECT_EQ(Reg({"query", "HKLM\\Software"}).status, 1);
  EXPECT_EQ(Reg({"add", "HKLM\\X", "/v", "N", "/t", "REG_DWORD", "/d", "x"}).status, 1);
  // So a query must not create the file it looks in, and bad data must be refused before a store
  // is made for it.
  EXPECT_FALSE(std::filesystem::exists(dir_.LocalMachineFile()));
}

// Bytes that are no text in the system's encoding would be stored as U+FFFD, a directory that
// the program then never finds: refused, and the stored value kept.
TEST_F(SwaptideRegTest, ArgumentsThatAreNotValidTextAreRefused) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  const std::string before = StoreBytes();
  // add with a name and data, each given as printf writes it.
  const auto add = [this](const char* name, const char* data) {
    // The script's printf turns \351 into the single byte 0xE9, and the double quotes keep each
    // result one argument. exec puts the tool in the shell's place, so the status is the tool's
    // own. With /f given, a refusal cannot come from the overwrite question.
    return RegFromShell("exec \"$0\" add '" + kKey + "' /v \"$(printf '" + name +
                        "')\" /t REG_SZ /d \"$(printf '" + data + "')\" /f");
  };
  // First the data is bad, then the name: 0xE9 followed by "c" is a cut-off sequence, and 0xFF
  // never occurs in UTF-8.
  for (const auto& [name, data] :
       {std::pair{"RSSsource", "/srv/r\\351ceived"}, std::pair{"RSS\\377", "x"}}) {
    const ProgramResult result = add(name, data);
    EXPECT_EQ(result.status, 1) << data;
    EXPECT_TRUE(result.err.starts_with("ERROR: Argument ") &&
                Has(result.err, "not valid text in this system's encoding (UTF-8)"))
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(StoreBytes(), before);
  }
  // The same command with the two bytes C3 A9, a proper UTF-8 é, goes through, so it was the bytes
  // that were refused.
  EXPECT_EQ(add("RSSsource", "/srv/r\\303\\251ceived").out, kDone);
  EXPECT_TRUE(Has(Reg({"query", kKey, "/v", "RSSsource"}).out, "/srv/réceived"));
}

TEST_F(SwaptideRegTest, ForceOverwritesAndDeletesWithoutAsking) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  Reg({"add", kKey + "\\Sub", "/v", "x", "/t", "REG_DWORD", "/d", "0"});
  // The overwrite changes the type along with the data, and /F shows that options ignore letter
  // case.
  EXPECT_EQ(Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_DWORD", "/d", "7", "/F"}).status, 0);
  EXPECT_TRUE(Has(Reg({"query", kKey, "/v", "RSSsource"}).out, "REG_DWORD    0x7"));

  EXPECT_EQ(Reg({"delete", kKey, "/v", "RSSsOURCE", "/f"}).out, kDone);
  EXPECT_EQ(Reg({"query", kKey, "/v", "RSSsource"}).status, 1);
  // Deleting the parent takes swaptide and Sub with it. Software itself stays, listed below with
  // nothing in it.
  EXPECT_EQ(Reg({"delete", "HKCU\\Software\\Merrowdale", "/f"}).out, kDone);
  EXPECT_EQ(Reg({"query", kKey + "\\Sub"}).status, 1);
  EXPECT_EQ(Reg({"query", "HKCU\\Software"}).out, "\nHKEY_CURRENT_USER\\Software\n\n");
}

TEST_F(SwaptideRegTest, AStoreThatIsNotADatabaseIsReportedAndLeftAlone) {
  const std::string text = "RSSsource=/srv/received\n";
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the tool starts.
  std::ofstream(dir_.CurrentUserFile(), std::ios::binary) << text;
  for (const Args& args :
       {Args{"query", kKey}, Args{"add", kKey, "/v", "N", "/t", "REG_SZ", "/d", "x"},
        Args{"delete", kKey, "/f"}}) {
    const ProgramResult result = Reg(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, dir_.CurrentUserFile())) << result.err;
  }
  EXPECT_EQ(StoreBytes(), text);
}

TEST_F(SwaptideRegTest, UsageExplainsWhatHappensWithoutATerminal) {
  const ProgramResult usage = Reg({"/?"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_TRUE(Has(usage.out, "Without a terminal"));
  const ProgramResult help = Reg({"--help"});
  EXPECT_EQ(help.status, 0);
  // Both spellings give the same text on standard output with status 0, whereas an empty command
  // line is an error with status 1.
  EXPECT_EQ(help.out, usage.out);
  EXPECT_EQ(help.err, "");
}

// With a terminal the question is asked; the answer decides.
TEST(RegCommandConfirmTest, AddAndDeleteAskBeforeChangingAnExistingValue) {
  // Each answer gets a fresh hive, so the second round does not start from what the first one
  // changed.
  for (const bool answer : {false, true}) {
    auto hive = std::make_shared<RecordingHive>();
    hive->Put("Software\\S", "V", DwordValue(1));
    // Whichever root is asked for, the same in-memory hive is given, and the checks below look
    // into it directly.
    const HiveProvider hives = [hive](RootKey) { return hive; };
    Args questions;
    const Confirm confirm = [&](const std::string& question) {
      questions.push_back(question);
      return answer;
    };
    std::ostringstream out;
    std::ostringstream err;

    // Called in-process, the command takes its question through confirm, so no terminal is needed
    // and the answer can be chosen here.
    const int added =
        RunRegCommand({"add", "HKCU\\Software\\S", "/v", "V", "/t", "REG_DWORD", "/d", "2"}, hives,
                      confirm, out, err);
    EXPECT_EQ(added, answer ? 0 : 1);
    // Yes replaces 1 with 2; no leaves the 1 in place and makes the command fail.
    EXPECT_EQ(hive->Get("Software\\S", "V"), DwordValue(answer ? 2 : 1));
    const int deleted = RunRegCommand({"delete", "HKCU\\Software\\S"}, hives, confirm, out, err);
    EXPECT_EQ(deleted, answer ? 0 : 1);
    EXPECT_EQ(hive->KeyExists("Software\\S"), !answer);

    // Each command asks exactly once, whatever the answer, and the delete's question spells out
    // the hive given as HKCU.
    EXPECT_EQ(questions, Args({"Value V exists, overwrite(Yes/No)? ",
                               "Permanently delete the registry key "
                               "HKEY_CURRENT_USER\\Software\\S (Yes/No)? "}));
    EXPECT_EQ(Has(err.str(), "cancelled"), !answer);
  }
}

}  // namespace
}  // namespace swaptide
