#include "cli/program.h"
#include "stores/maildir/mail_program.h"

namespace tidyfold::cli {
namespace {

class Maildir_Command_Test : public Program_Test {
 protected:
  Maildir_Command_Test() {
    ::setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    for (const char* directory : {"", ".Lists"}) program.Make_Folder(directory);
    old = program.Deliver("", "Offer", "S");
    unread = program.Deliver("", "Offer", "");
    other = program.Deliver(".Lists", "Minutes", "RS");
    store_ = "maildir:" + program.Top().string();
  }
  ~Maildir_Command_Test() override {
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(program.Top()))
      files[entry.path().string()] = entry.is_regular_file() ? Bytes_Of(entry.path()) : "";
    return files;
  }
  Mail_Program program{Path("Mail")};
  std::string old, unread, other;
};

TEST_F(Maildir_Command_Test, IsListedCleanedAndTakenBack) {
  const auto before = Files();
  const Outcome folders = On_Store({"folders", "--json"});
  ASSERT_EQ(folders.status, 0) << folders.err;
  std::string paths;
  for (const Json& folder : folders.Document()) {
    EXPECT_EQ(folder["store"], store_);
    paths += folder["path"].get<std::string>() + " " + std::to_string(folder["items"].get<int>()) + " " +
             std::to_string(folder["unread"].get<int>()) + ", ";
  }
  EXPECT_EQ(paths, "/ 0 0, Inbox 2 1, Lists 1 0, ");
  const Words choice = {"clean", "--folder", "Inbox", "--folder", "Lists", "--subject", "Offer"};
  const Outcome rehearsed = On_Store(choice + Words{"--dry-run", "--json"});
  EXPECT_EQ(rehearsed.Document()["processed"], 1) << rehearsed.err;
  EXPECT_EQ(Files(), before) << "not a byte has changed";
  const Outcome cleaned = On_Store(choice + Words{"--yes", "--json"});
  EXPECT_EQ(cleaned.Document()["processed"], 1) << cleaned.err;
  EXPECT_EQ(program.Find(old), program.Top() / ".Trash" / "cur" / (old + ":2,S"));
  // Where it would go lies another.
  std::filesystem::copy(program.Find(unread), program.Top() / ".Trash" / "cur");
  const Outcome failed = On_Store({"clean", "--folder", "Inbox", "--unread", "--yes"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("Another mail of the same name"), std::string::npos) << failed.out << failed.err;
  std::filesystem::remove(program.Top() / ".Trash" / "cur" / program.Find(unread).filename());
  EXPECT_EQ(Run({"undo", "--yes"}).status, 0) << "the log tells where the Maildir lies";
  EXPECT_EQ(program.Find(old), program.Top() / "cur" / (old + ":2,S"));
  EXPECT_EQ(On_Store(choice + Words{"--permanent", "--backup", Path("copies"), "--yes"}).status, 0);
  EXPECT_TRUE(program.Find(old).empty());
  EXPECT_TRUE(std::filesystem::exists(Path("copies")));
  EXPECT_EQ(On_Store({"protect", "--folder", "Lists"}).status, 0);
  const Outcome refused = On_Store({"clean", "--folder", "Lists", "--yes"});
  EXPECT_NE(refused.status, 0);
  EXPECT_EQ(On_Store({"protect", "--off", "--folder", "Lists"}).status, 0);
  EXPECT_EQ(On_Store({"clean", "--folder", "Lists", "--yes"}).status, 0);
  EXPECT_EQ(program.Find(other), program.Top() / ".Trash" / "cur" / (other + ":2,RS"));
  const Outcome exported = On_Store({"export", Path("out of it")});
  EXPECT_EQ(exported.status, 0) << exported.err;
}

TEST_F(Maildir_Command_Test, WhatCannotBeDoneIsSaid) {
  struct Case {
    std::string store;
    Words words;
    std::string said;
  };
  const Case cases[] = {{"maildir:", {"folders"}, "names no directory"},
                        {"maildir:" + Path("none"), {"folders"}, "does not exist"},
                        {"maildir:" + Path("no mail"), {"folders"}, "holds no mail"},
                        {"imaps://host/", {"folders"}, "the user is missing"},
                        {"imaps://a:secret@host/", {"folders"}, "A password is asked for"},
                        {store_, {"compact"}, "goes with store files only"},
                        {store_, {"check"}, "goes with store files only"},
                        {store_, {"import", Path("Mail")}, "goes with store files only"}};
  std::filesystem::create_directory(Path("no mail"));
  const auto before = Files();
  for (const Case& each : cases) {
    const Outcome outcome = Run(Words{"--store", each.store} + each.words);
    EXPECT_EQ(outcome.status, 2) << each.store;
    EXPECT_NE(outcome.err.find(each.said), std::string::npos) << outcome.err;
  }
  EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace tidyfold::cli
