/*
 * Tests CSV parsing and the localization built on it. A table's first row names the languages and
 * its first column the terms; a lookup goes by term and current language and shows the term itself
 * when there is no text. With a folder, Localization saves a chosen language in language.txt and
 * picks it up again after a later table load. Broken input is logged, and whatever can be used is
 * kept.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/csv.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"

using namespace platform;

namespace {
int logged(const platform::CaptureSink& log, std::string_view part) { return log.count_containing(part); }
}  // namespace
namespace fs = std::filesystem;

using Rows = std::vector<std::vector<std::string>>;

// A blank line counts as a record with one empty field, while empty text has no records. Line
// breaks inside quotes belong to the field and are kept byte for byte, including "\r\n".
TEST(CsvTest, QuotingAndLineBreaks) {
  struct Case {
    const char* label;
    std::string text;
    Rows rows;
  };
  const Case cases[] = {
      {"plain", "a,b,c", {{"a", "b", "c"}}},
      {"final newline adds no record", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"lone cr", "a\rb", {{"a"}, {"b"}}},
      {"comma inside quotes", "\"a,b\",c", {{"a,b", "c"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
      {"newline inside quotes", "\"one\ntwo\",x\ny", {{"one\ntwo", "x"}, {"y"}}},
      {"crlf inside quotes kept", "\"a\r\nb\"\r\n", {{"a\r\nb"}}},
      {"empty fields", ",,\n", {{"", "", ""}}},
      {"trailing comma", "a,", {{"a", ""}}},
      {"empty quoted field", "\"\",x", {{"", "x"}}},
      {"byte order mark", "\xEF\xBB\xBFTerm,English", {{"Term", "English"}}},
      {"empty text", "", {}},
      {"blank line between", "a\n\nb", {{"a"}, {""}, {"b"}}},
      {"quote inside unquoted field", "ab\"c,d", {{"ab\"c", "d"}}},
      {"utf-8 passes through", "\xD0\x98\xD0\x93\xD0\xA0\xD0\x90\xD0\xA2\xD0\xAC,\"\xC3\xA9,\xC3\xA8\"",
       {{"\xD0\x98\xD0\x93\xD0\xA0\xD0\x90\xD0\xA2\xD0\xAC", "\xC3\xA9,\xC3\xA8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CsvTable t = parse_csv(c.text);
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(t.rows, c.rows);
  }
}

TEST(CsvTest, BrokenInputKeepsWhatItCanAndNamesTheLine) {
  struct Case {
    const char* label;
    std::string text;
    Rows rows;
    size_t line;
  };
  const Case cases[] = {
      {"unclosed quote ends the table", "a,b\n\"open,x\ny", {{"a", "b"}}, 2},
      {"text after closing quote skips the record", "\"a\"x,b\nc,d", {{"c", "d"}}, 1},
      {"lines inside quotes are counted", "\"a\nb\",c\n\"d\"e\nf", {{"a\nb", "c"}, {"f"}}, 3},
      {"bad last record", "a\n\"b\"c", {{"a"}}, 2},
      {"lone quote", "\"", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CsvTable t = parse_csv(c.text);
    // Must stop the test on an empty list, because the first problem is read next.
    ASSERT_EQ(t.problems.size(), 1u);
    EXPECT_EQ(t.problems[0].line, c.line);
    EXPECT_FALSE(t.problems[0].message.empty());
    EXPECT_EQ(t.rows, c.rows);
  }
}

namespace {

const char* kTerms =
    "Term,English,French,German\n"
    "PLAY,PLAY,JOUER,SPIELEN\n"
    "BACK,BACK,RETOUR,\n"        // no German
    "SHORT,SHORT\n"              // a ragged row
    "\"A, B\",\"A, B\",\"A et B\",\"A und B\"\n";

struct LocalizationTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("drovenmark_loc_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder stays absent, so saving a language has to create it.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Returns the whole file with its final newline, or an empty string when there is no file.
  std::string saved() const {
    std::ifstream in(dir / "language.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

// An empty cell, a row that is too short and an unknown term all end in the same way, with the
// term shown.
TEST_F(LocalizationTest, TranslatesInTheCurrentLanguageAndFallsBackToTheTerm) {
  Localization loc;
  loc.load_text(kTerms, "terms");
  EXPECT_EQ(loc.languages(), (std::vector<std::string>{"English", "French", "German"}));
  EXPECT_EQ(loc.current_language(), "English");  // the first column until one is chosen
  EXPECT_TRUE(loc.set_language("German"));
  struct Case {
    const char* term;
    const char* shown;
  };
  const Case cases[] = {
      {"PLAY", "SPIELEN"}, {"BACK", "BACK"},   // empty cell
      {"SHORT", "SHORT"},                      // ragged row
      {"A, B", "A und B"}, {"NOT A TERM", "NOT A TERM"},
  };
  for (const Case& c : cases) EXPECT_EQ(loc.translate(c.term), c.shown) << c.term;
}

TEST_F(LocalizationTest, UnknownLanguageIsLoggedAndTheCurrentOneKept) {
  Localization loc(dir.string());
  loc.load_text(kTerms, "terms");
  loc.set_language("French");
  ScopedLogCapture log;
  EXPECT_FALSE(loc.set_language("Klingon"));
  EXPECT_FALSE(loc.set_language("french"));  // names are exact
  EXPECT_EQ(loc.current_language(), "French");
  EXPECT_TRUE(logged(log, "localization: unknown language \"Klingon\"; keeping \"French\""));
  // The refused names must not reach the file either.
  EXPECT_EQ(saved(), "French\n");
}

// The inner block ends the first object before the second one is made, which imitates two runs
// sharing a folder.
TEST_F(LocalizationTest, ChosenLanguageIsKeptBetweenRuns) {
  {
    Localization loc(dir.string());
    loc.load_text(kTerms, "terms");
    // Loading a table selects the first language without saving it; a file appears after an
    // explicit choice.
    EXPECT_FALSE(fs::exists(dir / "language.txt"));  // nothing chosen yet
    loc.set_language("French");
  }
  Localization next(dir.string());
  next.load_text(kTerms, "terms");
  EXPECT_EQ(next.current_language(), "French");
  EXPECT_EQ(next.translate("PLAY"), "JOUER");
}

// Whatever a table calls a language, the one chosen is the one the next start
// picks; a saved name with blanks a hand edit added still finds its language.
TEST_F(LocalizationTest, ALanguageNameWithBlanksOrALineBreakIsKeptBetweenRuns) {
  // Two headers are awkward on purpose: one has blanks at both ends, and one is quoted because it
  // contains a newline.
  const std::string table = "Term,English, Deutsch ,\"Fran\nçais\"\nPLAY,PLAY,SPIELEN,JOUER\n";
  for (const std::string chosen : {" Deutsch ", "Fran\nçais"}) {
    SCOPED_TRACE(chosen);
    // Clears the previous choice, so each language is found through its own save.
    fs::remove_all(dir);
    {
      Localization loc(dir.string());
      loc.load_text(table, "terms");
      ASSERT_TRUE(loc.set_language(chosen));
    }
    Localization next(dir.string());
    next.load_text(table, "terms");
    // Trimming just the saved name would turn " Deutsch " into "Deutsch", which the table does not
    // contain, so the blanks have to count here.
    EXPECT_EQ(next.current_language(), chosen);
  }
  // The blanks and the "\r\n" around the name are not part of any header, yet the newline inside
  // it is and must survive.
  std::ofstream(dir / "language.txt") << "  Fran\nçais \r\n";
  Localization edited(dir.string());
  edited.load_text(table, "terms");
  EXPECT_EQ(edited.current_language(), "Fran\nçais");
}

TEST_F(LocalizationTest, SavedLanguageMissingFromTheTableIsNotOverwritten) {
  fs::create_directories(dir);
  std::ofstream(dir / "language.txt") << "Italian\n";
  Localization loc(dir.string());
  // Placed before the load, since that is when the saved name is compared with the table.
  ScopedLogCapture log;
  loc.load_text(kTerms, "terms");
  EXPECT_EQ(loc.current_language(), "English");
  EXPECT_TRUE(logged(log, "saved language \"Italian\" is not in the table"));
  // Falling back to English is not a choice by the player, so the file keeps its old name.
  EXPECT_EQ(saved(), "Italian\n");
}

TEST_F(LocalizationTest, UnwritableSaveFolderOnlyWarns) {
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  Localization loc((dir / "file").string());  // a file where the folder should be
  loc.load_text(kTerms, "terms");
  ScopedLogCapture log;
  // The result tells whether the language was switched, not whether it was saved.
  EXPECT_TRUE(loc.set_language("German"));
  EXPECT_EQ(loc.current_language(), "German");
  EXPECT_TRUE(logged(log, "localization: cannot save the language"));
}

TEST_F(LocalizationTest, ListenersHearRealChangesOnly) {
  Localization loc;
  loc.load_text(kTerms, "terms");
  int a = 0, b = 0;
  // Declared before the first listener, which captures it by reference, and filled in when the
  // second one is connected.
  Connection b_id;
  loc.changed.connect([&] {
    ++a;
    // Takes the second listener out while the change is being announced. It must then not be
    // called, although it was connected when the announcement began.
    b_id.disconnect();  // a text hidden by the change itself
  });
  b_id = loc.changed.connect([&] { ++b; });
  loc.set_language("English");  // already current
  EXPECT_EQ(a, 0);
  loc.set_language("French");
  loc.set_language("Klingon");
  // Of the three calls, the one to French is the only real change: English was current already and
  // Klingon is unknown.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(LocalizationTest, BrokenTablesLogAndKeepWhatTheyCan) {
  Localization loc;
  loc.load_text(kTerms, "terms");
  {
    ScopedLogCapture log;
    // The fixture removed the folder, so this file cannot exist.
    EXPECT_FALSE(loc.load_file((dir / "absent.csv").string()));
    EXPECT_TRUE(logged(log, "localization: cannot read"));
    EXPECT_EQ(loc.translate("PLAY"), "PLAY");
    loc.set_language("French");
    EXPECT_EQ(loc.translate("PLAY"), "JOUER");  // the earlier table is still there
  }
  {
    ScopedLogCapture log;
    // Of four header columns, the unnamed one and the second English are dropped. Of four rows,
    // the repeated PLAY and the unclosed OPEN are dropped, which leaves one language and the two
    // terms PLAY and BACK.
    loc.load_text("Term,English,,English\nPLAY,PLAY,x,y\nPLAY,again\nBACK,BACK\n\"OPEN,never\n", "bad.csv");
    EXPECT_TRUE(logged(log, "bad.csv line 5: a quoted field is not closed"));
    EXPECT_TRUE(logged(log, "column 3 has no language name"));
    EXPECT_TRUE(logged(log, "language \"English\" appears twice"));
    EXPECT_TRUE(logged(log, "term \"PLAY\" appears twice"));
    EXPECT_EQ(loc.languages(), std::vector<std::string>{"English"});
    EXPECT_EQ(loc.current_language(), "English");  // French is gone with the old table
    EXPECT_EQ(loc.term_count(), 2u);
  }
  {
    ScopedLogCapture log;
    loc.load_text("", "empty.csv");
    EXPECT_TRUE(logged(log, "empty.csv has no header row"));
    // An empty table still replaces the old one: no language is left, and lookups return the term.
    EXPECT_EQ(loc.current_language(), "");
    EXPECT_EQ(loc.translate("PLAY"), "PLAY");
  }
}

TEST_F(LocalizationTest, ShippedTableIsCompleteAndClean) {
  Localization loc;
  // Must exist before the load, or warnings about the shipped table would go unseen.
  ScopedLogCapture log;
  ASSERT_TRUE(loc.load_file(std::string(DROVENMARK_SOURCE_DIR) + "/assets/localization.csv"));
  for (const auto& l : log.lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
  ASSERT_GE(loc.languages().size(), 8u);
  EXPECT_EQ(loc.languages()[0], "English");
  EXPECT_TRUE(loc.has_term("UPGRADED"));

  // Every term has its own text in every language.
  std::ifstream in(std::string(DROVENMARK_SOURCE_DIR) + "/assets/localization.csv", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The file is parsed again without Localization, whose fallback to the term would hide an empty
  // cell.
  CsvTable t = parse_csv(text.str());
  ASSERT_TRUE(t.ok());
  // Row 0 is the header, and its length is the measure for the other rows, so a short row fails
  // here even though a load would tolerate it.
  for (size_t r = 1; r < t.rows.size(); ++r) {
    ASSERT_EQ(t.rows[r].size(), t.rows[0].size()) << "row " << r;
    for (const auto& cell : t.rows[r]) EXPECT_FALSE(cell.empty()) << "row " << r;
  }
}
