// swaptide-reg run as a process on a temporary store, and its confirmation rules in-process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "reg_command.h"
#include "registry_data.h"
#include "registry_variables.h"
#include "hive_sqlite.h"
#include "support/qstring_printer.h"
#include "support/recording_hive.h"
#include "support/scoped_registry_dir.h"

namespace swaptide {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString kKey = u"HKCU\\Software\\Merrowdale\\swaptide"_s;
const QString kKeyName = u"HKEY_CURRENT_USER\\Software\\Merrowdale\\swaptide"_s;
const QString kDone = u"The operation completed successfully.\n"_s;

struct Result {
  int status;
  QString out;
  QString err;
};

class SwaptideRegTest : public ::testing::Test {
 protected:
  // Runs the built tool with stdin a closed pipe, as under a service manager.
  Result Reg(const QStringList& args) const { return Run(QStringLiteral(SWAPTIDE_REG_PATH), args); }

  // Runs the tool from a shell script, which can give it arguments of any bytes: "$0" is the
  // tool.
  Result RegFromShell(const QString& script) const {
    return Run(u"/bin/sh"_s, {u"-c"_s, script, QStringLiteral(SWAPTIDE_REG_PATH)});
  }

  Result Run(const QString& program, const QStringList& args) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SWAPTIDE_REGISTRY_DIR"_s, dir_.Path());
    process.setProcessEnvironment(environment);
    process.start(program, args);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000)) << args.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }

  QByteArray StoreBytes() const {
    QFile file(dir_.CurrentUserFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  ScopedRegistryDir dir_;
};

TEST_F(SwaptideRegTest, AddedValuesQueryBackAsRegPrintsThem) {
  struct Case {
    QString name;
    QString type;
    QString data;
    QString shown;
  };
  const Case cases[] = {
      {u"RSSsource"_s, u"REG_SZ"_s, u"/srv/received"_s, u"REG_SZ    /srv/received"_s},
      {u"Spaced"_s, u"reg_sz"_s, u"C:\\Received Data\\RSS"_s,
       u"REG_SZ    C:\\Received Data\\RSS"_s},
      {u"Empty"_s, u"REG_SZ"_s, u""_s, u"REG_SZ    "_s},
      {u"FromSatellite"_s, u"REG_DWORD"_s, u"1"_s, u"REG_DWORD    0x1"_s},
      {u"ToSatellite"_s, u"REG_DWORD"_s, u"0xFFFFFFFF"_s, u"REG_DWORD    0xffffffff"_s},
      {u"FormLeft"_s, u"REG_DWORD"_s, u"4294967295"_s, u"REG_DWORD    0xffffffff"_s},
      {u"Home"_s, u"REG_EXPAND_SZ"_s, u"$HOME/rss"_s, u"REG_EXPAND_SZ    $HOME/rss"_s},
      {u"Blob"_s, u"REG_BINARY"_s, u"0a1B"_s, u"REG_BINARY    0A1B"_s},
  };
  for (const Case& c : cases) {
    const Result added = Reg({"add", kKey, "/v", c.name, "/t", c.type, "/d", c.data});
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    EXPECT_EQ(added.out, kDone);
    const Result queried = Reg({"query", kKey, "/v", c.name.toUpper()});
    EXPECT_EQ(queried.status, 0) << queried.err.toStdString();
    EXPECT_EQ(queried.out,
              u'\n' + kKeyName + u"\n    "_s + c.name + u"    "_s + c.shown + u"\n\n"_s);
  }
}

TEST_F(SwaptideRegTest, LongAndNonAsciiNamesAndDataKeepEveryByte) {
  struct Case {
    QString key;        // as added
    QString queryKey;   // the same key in other letter case
    QString name;       // as added
    QString queryName;  // the same name in other letter case
    QString type;
    QString data;
    RegistryValue stored;
    QString shown;
  };
  // Just under the kernel's limit for one argument (128 KiB), in UTF-16 units.
  const QString longText = QString(99996, u'x') + u"\u00c4\u20ac\U0001F6F0"_s;
  const QString surrogates = u"\U0001D11E \U0001F600 \U0001F6F0"_s;
  const Case cases[] = {
      {u"HKCU\\Software\\Long"_s, u"HKCU\\SOFTWARE\\LONG"_s, u"RSSsource"_s, u"rsssource"_s,
       u"REG_SZ"_s, longText, StringValue(longText.toStdString()), longText},
      {u"HKCU\\Software\\\u00c4\u00d6\u00dc"_s, u"HKCU\\software\\\u00e4\u00f6\u00fc"_s,
       u"Gr\u00f6\u00dfe \u0396"_s, u"GR\u00d6\u00dfE \u03b6"_s, u"REG_SZ"_s,
       u"/srv/\u00fcber/\u53d7\u4fe1"_s, StringValue("/srv/\u00fcber/\u53d7\u4fe1"),
       u"/srv/\u00fcber/\u53d7\u4fe1"_s},
      {u"HKCU\\Software\\\U0001F6F0"_s, u"HKCU\\Software\\\U0001F6F0"_s, u"\U0001F600 name"_s,
       u"\U0001F600 NAME"_s, u"REG_EXPAND_SZ"_s, surrogates,
       StringValue(surrogates.toStdString(), ValueType::kExpandSz), surrogates},
      {u"HKCU\\Software\\Blob"_s,
       u"hkcu\\software\\blob"_s,
       u"Nulls"_s,
       u"NULLS"_s,
       u"REG_BINARY"_s,
       u"00ff0000ab00"_s,
       {ValueType::kBinary, std::string("\0\xff\0\0\xab\0", 6)},
       u"00FF0000AB00"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const Result added = Reg({"add", c.key, "/v", c.name, "/t", c.type, "/d", c.data});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const auto key =
        SqliteHive(dir_.CurrentUserFile().toStdString())
            .OpenKey(c.key.section(u'\\', 1).toStdString(), RegistryHive::Access::kRead);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadValue(c.name.toStdString()), c.stored);

    const Result queried = Reg({"query", c.queryKey, "/v", c.queryName});
    EXPECT_EQ(queried.status, 0) << queried.err.toStdString();
    // The key as asked for, the value name as first written.
    const QString keyName = u"HKEY_CURRENT_USER\\"_s + c.queryKey.section(u'\\', 1);
    EXPECT_EQ(queried.out, u'\n' + keyName + u"\n    "_s + c.name + u"    "_s + c.type.toUpper() +
                               u"    "_s + c.shown + u"\n\n"_s);
  }
  // Each key is listed as first spelled.
  EXPECT_EQ(Reg({"query", u"HKCU\\Software"_s}).out,
            u"\nHKEY_CURRENT_USER\\Software\n\n"
            u"HKEY_CURRENT_USER\\Software\\Long\n"
            u"HKEY_CURRENT_USER\\Software\\\u00c4\u00d6\u00dc\n"
            u"HKEY_CURRENT_USER\\Software\\\U0001F6F0\n"
            u"HKEY_CURRENT_USER\\Software\\Blob\n\n"_s);
}

TEST_F(SwaptideRegTest, QueryOfAKeyListsItsValuesThenItsSubkeys) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  Reg({"add", kKey, "/v", "FromSatellite", "/t", "REG_DWORD", "/d", "1"});
  Reg({"add", kKey + u"\\Sub"_s, "/v", "x", "/t", "REG_DWORD", "/d", "0"});
  const Result queried = Reg({"query", u"HKEY_CURRENT_USER\\software\\MERROWDALE\\swaptide"_s});
  EXPECT_EQ(queried.status, 0);
  EXPECT_EQ(queried.out,
            u"\nHKEY_CURRENT_USER\\software\\MERROWDALE\\swaptide\n"
            u"    RSSsource    REG_SZ    /srv/received\n"
            u"    FromSatellite    REG_DWORD    0x1\n"
            u"\n"
            u"HKEY_CURRENT_USER\\software\\MERROWDALE\\swaptide\\Sub\n"
            u"\n"_s);
}

TEST_F(SwaptideRegTest, ToolAndProgramReadEachOthersValues) {
  Reg({"add", kKey, "/v", "FromSatellite", "/t", "REG_DWORD", "/d", "3"});
  Reg({"add", u"HKLM\\Software\\Tarnfield Works\\fellgate"_s, "/v", "RSSsource", "/t", "REG_SZ",
       "/d", "/srv/fellgate"});
  InitRegistryVariables("/usr/bin/swaptide");
  EXPECT_EQ(TRegistryInteger("FromSatellite", 0).FValue, 3);
  {
    TRegistryString source("RSSsource", "");
    source.FValue = "/srv/\u00fcber";
  }
  EXPECT_EQ(Reg({"query", kKey, "/v", "RSSsource"}).out,
            u'\n' + kKeyName + u"\n    RSSsource    REG_SZ    /srv/\u00fcber\n\n"_s);
  InitRegistryVariables("/usr/bin/fellgate");
  EXPECT_EQ(TRegistryString("RSSsource", "").FValue, "/srv/fellgate");
}

TEST_F(SwaptideRegTest, ErrorsSayWhatIsWrongAndWriteNothing) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  Reg({"add", kKey + u"\\Sub"_s, "/v", "x", "/t", "REG_DWORD", "/d", "0"});
  const QByteArray before = StoreBytes();
  ASSERT_FALSE(before.isEmpty());

  const QString notFound = u"unable to find the specified registry key or value"_s;
  const QString useForce = u"give /f"_s;
  const std::pair<QStringList, QString> cases[] = {
      {{}, u"Invalid syntax"_s},
      {{"frobnicate", kKey}, u"unknown operation"_s},
      {{"query", u"HKCR\\Software"_s}, u"must begin with HKCU or HKLM"_s},
      {{"query", u"HKCU\\"_s}, u"below the hive"_s},
      {{"query", kKey, "/v"}, u"/v needs a value"_s},
      {{"query", kKey, "/x"}, u"unknown option"_s},
      {{"query", kKey, "/f"}, u"query takes only /v"_s},
      {{"delete", kKey, "/d", "1"}, u"delete takes only /v and /f"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_SZ"}, u"add needs /v, /t and /d"_s},
      {{"add", kKey, "/v", "N", "/v", "M", "/t", "REG_SZ", "/d", "x"}, u"given twice"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_QWORD", "/d", "1"}, u"unknown type"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "12x"}, u"REG_DWORD data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "-1"}, u"REG_DWORD data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "4294967296"}, u"REG_DWORD data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "0x100000000"}, u"REG_DWORD data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", "0x"}, u"REG_DWORD data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_DWORD", "/d", " 12"}, u"REG_DWORD data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_BINARY", "/d", "ABC"}, u"REG_BINARY data"_s},
      {{"add", kKey, "/v", "N", "/t", "REG_BINARY", "/d", "GG"}, u"REG_BINARY data"_s},
      {{"query", kKey + u"\\Missing"_s}, notFound},
      {{"query", kKey, "/v", "Missing"}, notFound},
      {{"delete", kKey, "/v", "Missing", "/f"}, notFound},
      {{"delete", u"HKCU\\Software\\Nothing"_s, "/f"}, notFound},
      {{"add", kKey, "/v", "rsssource", "/t", "REG_SZ", "/d", "/other"}, useForce},
      {{"delete", kKey, "/v", "RSSsource"}, useForce},
      {{"delete", kKey + u"\\Sub"_s}, useForce},
  };
  for (const auto& [args, message] : cases) {
    const Result result = Reg(args);
    const std::string shown = args.join(' ').toStdString();
    EXPECT_EQ(result.status, 1) << shown;
    EXPECT_TRUE(result.err.startsWith(u"ERROR: "_s) && result.err.contains(message))
        << shown << "\n"
        << result.err.toStdString();
    EXPECT_EQ(result.out, u""_s) << shown;
    EXPECT_EQ(StoreBytes(), before) << shown;
  }
  // Nor is a store made by a failed command.
  EXPECT_EQ(Reg({"query", u"HKLM\\Software"_s}).status, 1);
  EXPECT_EQ(Reg({"add", u"HKLM\\X"_s, "/v", "N", "/t", "REG_DWORD", "/d", "x"}).status, 1);
  EXPECT_FALSE(QFile::exists(dir_.LocalMachineFile()));
}

// Bytes that are no text in the system's encoding would be stored as U+FFFD, a directory that
// the program then never finds: refused, and the stored value kept.
TEST_F(SwaptideRegTest, ArgumentsThatAreNotValidTextAreRefused) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  const QByteArray before = StoreBytes();
  // add with a name and data, each given as printf writes it.
  const auto add = [this](const char* name, const char* data) {
    return RegFromShell(
        QStringLiteral(R"sh(exec "$0" add '%1' /v "$(printf '%2')" /t REG_SZ /d "$(printf '%3')" /f)sh")
            .arg(kKey, QString::fromLatin1(name), QString::fromLatin1(data)));
  };
  for (const auto& [name, data] : {std::pair{"RSSsource", "/srv/r\\351ceived"},
                                   std::pair{"RSS\\377", "x"}}) {
    const Result result = add(name, data);
    EXPECT_EQ(result.status, 1) << data;
    EXPECT_TRUE(result.err.startsWith(u"ERROR: Argument "_s) &&
                result.err.contains(u"not valid text in this system's encoding (UTF-8)"_s))
        << result.err.toStdString();
    EXPECT_EQ(result.out, u""_s);
    EXPECT_EQ(StoreBytes(), before);
  }
  EXPECT_EQ(add("RSSsource", "/srv/r\\303\\251ceived").out, kDone);
  EXPECT_TRUE(Reg({"query", kKey, "/v", "RSSsource"}).out.contains(u"/srv/réceived"_s));
}

TEST_F(SwaptideRegTest, ForceOverwritesAndDeletesWithoutAsking) {
  Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_SZ", "/d", "/srv/received"});
  Reg({"add", kKey + u"\\Sub"_s, "/v", "x", "/t", "REG_DWORD", "/d", "0"});
  EXPECT_EQ(Reg({"add", kKey, "/v", "RSSsource", "/t", "REG_DWORD", "/d", "7", "/F"}).status, 0);
  EXPECT_TRUE(Reg({"query", kKey, "/v", "RSSsource"}).out.contains(u"REG_DWORD    0x7"_s));

  EXPECT_EQ(Reg({"delete", kKey, "/v", "RSSsOURCE", "/f"}).out, kDone);
  EXPECT_EQ(Reg({"query", kKey, "/v", "RSSsource"}).status, 1);
  EXPECT_EQ(Reg({"delete", u"HKCU\\Software\\Merrowdale"_s, "/f"}).out, kDone);
  EXPECT_EQ(Reg({"query", kKey + u"\\Sub"_s}).status, 1);
  EXPECT_EQ(Reg({"query", u"HKCU\\Software"_s}).out, u"\nHKEY_CURRENT_USER\\Software\n\n"_s);
}

TEST_F(SwaptideRegTest, AStoreThatIsNotADatabaseIsReportedAndLeftAlone) {
  const QByteArray text = "RSSsource=/srv/received\n";
  QFile file(dir_.CurrentUserFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  for (const QStringList& args :
       {QStringList{"query", kKey}, QStringList{"add", kKey, "/v", "N", "/t", "REG_SZ", "/d", "x"},
        QStringList{"delete", kKey, "/f"}}) {
    const Result result = Reg(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(dir_.CurrentUserFile())) << result.err.toStdString();
  }
  EXPECT_EQ(StoreBytes(), text);
}

TEST_F(SwaptideRegTest, UsageExplainsWhatHappensWithoutATerminal) {
  const Result usage = Reg({"/?"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_TRUE(usage.out.contains(u"Without a terminal"_s));
  const Result help = Reg({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage.out);
  EXPECT_TRUE(help.err.isEmpty());
}

// With a terminal the question is asked; the answer decides.
TEST(RegCommandConfirmTest, AddAndDeleteAskBeforeChangingAnExistingValue) {
  for (const bool answer : {false, true}) {
    auto hive = std::make_shared<RecordingHive>();
    hive->Put("Software\\S", "V", DwordValue(1));
    const HiveProvider hives = [hive](RootKey) { return hive; };
    QStringList questions;
    const Confirm confirm = [&](const QString& question) {
      questions.append(question);
      return answer;
    };
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);

    const int added =
        RunRegCommand({"add", u"HKCU\\Software\\S"_s, "/v", "V", "/t", "REG_DWORD", "/d", "2"},
                      hives, confirm, outStream, errStream);
    EXPECT_EQ(added, answer ? 0 : 1);
    EXPECT_EQ(hive->Get("Software\\S", "V"), DwordValue(answer ? 2 : 1));
    const int deleted =
        RunRegCommand({"delete", u"HKCU\\Software\\S"_s}, hives, confirm, outStream, errStream);
    EXPECT_EQ(deleted, answer ? 0 : 1);
    EXPECT_EQ(hive->KeyExists("Software\\S"), !answer);

    EXPECT_EQ(questions, QStringList({u"Value V exists, overwrite(Yes/No)? "_s,
                                      u"Permanently delete the registry key "
                                      u"HKEY_CURRENT_USER\\Software\\S (Yes/No)? "_s}));
    errStream.flush();
    EXPECT_EQ(err.contains(u"cancelled"_s), !answer);
  }
}

}  // namespace
}  // namespace swaptide
