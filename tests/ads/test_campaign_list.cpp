#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_object.h"
#include "ads/campaign_list.h"
#include "platform/services/application.h"

using test::kStorePrefix;

namespace {

// "id,name," for n games, then the tail ids, as a site writes it.
std::string list_of(int games, const std::vector<std::string>& tail) {
  std::string s;
  for (int i = 1; i <= games; ++i)
    s += (i > 1 ? ",\n" : "") + ("com.maker.g" + std::to_string(i)) + ",Game " + std::to_string(i);
  for (const std::string& t : tail) s += (s.empty() ? "" : ",\n") + t;
  return s;
}
const std::vector<std::string> kTail = {"com.maker.t1", "com.maker.t2", "com.maker.t3", "com.maker.t4", "com.maker.t5"};

std::string page(const std::string& id) { return std::string(kStorePrefix) + id; }

struct CampaignRules : ::testing::Test {
  test::AdsWorld w;  // the store page prefix
};

TEST_F(CampaignRules, SplitDropsEmptyEntries) {
  EXPECT_EQ(split_campaign_list(",a,,b, ,\n,"), (std::vector<std::string>{"a", "b", " ", "\n"}));
  EXPECT_TRUE(split_campaign_list("").empty());
}

TEST_F(CampaignRules, CleaningAnId) {
  struct Case {
    const char* entry;
    const char* cleaned;
  };
  const Case cases[] = {
      {" com.maker.run\n", "com.maker.run"},
      {"\n  com.maker.run", "com.maker.run"},
      {"Com.maker.Run_2", "om.maker.Run_2"},  // a leading capital goes, capitals inside stay
      {"\"com.maker.run\"", "com.maker.run"},
      {"'com.maker.run';", "com.maker.run"},
      {"com. maker .run", "com.maker.run"},
      {"---", ""},
      {"\"\n  \"", ""},
      {"ABC", ""},
      {"\tcom.maker.run\r", "com.maker.run"},  // tabs and returns are not spaces, but not letters either
      {"com.maker.run?ref=x&y=z", "com.maker.run?ref=x&y=z"},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_package_id(c.entry), c.cleaned) << c.entry;
}

// What goes into an address can be nothing but the id.
TEST_F(CampaignRules, StorePagesPercentEncodeTheId) {
  EXPECT_EQ(percent_encode_id("com.Maker_run-2"), "com.Maker_run-2");
  EXPECT_EQ(percent_encode_id("com.x?ref=1&y#z/..\"<>\\"), "com.x%3Fref%3D1%26y%23z%2F..%22%3C%3E%5C");
  EXPECT_EQ(percent_encode_id("caf\xC3\xA9%"), "caf%C3%A9%25");
  const std::string link = store_page_of_downloaded_id(clean_package_id(" com.x&launch=evil\n"));
  EXPECT_EQ(link, page("com.x%26launch%3Devil"));
  EXPECT_EQ(platform::open_address_error(link), "");
}

TEST_F(CampaignRules, AFullListFillsPairsAndTail) {
  const CampaignList l = parse_campaign_list(list_of(16, kTail));
  ASSERT_TRUE(l.accepted);
  EXPECT_EQ(l.pairs, 16);
  EXPECT_TRUE(l.tail_read);
  EXPECT_EQ(l.names[1], "Game 1");
  EXPECT_EQ(l.links[1], page("com.maker.g1"));
  EXPECT_EQ(l.links[16], page("com.maker.g16"));
  EXPECT_EQ(l.inst_links[1], page("com.maker.t5"));  // k = 1 is the last entry
  EXPECT_EQ(l.inst_links[5], page("com.maker.t1"));
  EXPECT_TRUE(l.names[0].empty() && l.links[0].empty() && l.inst_links[0].empty());
}

TEST_F(CampaignRules, ShortAndTruncatedLists) {
  // 32 entries: every pair; the tail is the last five pair entries.
  CampaignList l = parse_campaign_list(list_of(16, {}));
  EXPECT_EQ(l.pairs, 16);
  ASSERT_TRUE(l.tail_read);
  EXPECT_EQ(l.inst_links[1], page("ame16"));  // "Game 16" cleaned
  EXPECT_EQ(l.inst_links[2], page("com.maker.g16"));
  // 20 entries: ten pairs, nothing more.
  l = parse_campaign_list(list_of(10, {}));
  EXPECT_TRUE(l.accepted);
  EXPECT_EQ(l.pairs, 10);
  EXPECT_FALSE(l.tail_read);
  EXPECT_TRUE(l.links[11].empty());
  // 21 entries: the odd one out is not a pair.
  l = parse_campaign_list(list_of(10, {"com.maker.extra"}));
  EXPECT_EQ(l.pairs, 10);
  EXPECT_EQ(l.names[11], "");
  // A line feed after the last comma is one more entry: the tail moves by one.
  l = parse_campaign_list(list_of(16, kTail) + ",\n");
  EXPECT_EQ(l.inst_links[1], page(""));
  EXPECT_EQ(l.inst_links[2], page("com.maker.t5"));
  // Fewer than 17 entries: ignored.
  EXPECT_FALSE(parse_campaign_list(list_of(8, {})).accepted);
  EXPECT_TRUE(parse_campaign_list(list_of(8, {"com.maker.x"})).accepted);  // 17
}

TEST_F(CampaignRules, ErrorPagesAreNotLists) {
  EXPECT_FALSE(parse_campaign_list("<html><head><title>404 Not Found</title></head><body>Not Found</body></html>")
                   .accepted);
  EXPECT_FALSE(parse_campaign_list("").accepted);
  EXPECT_FALSE(parse_campaign_list(",,,,,,,,,,,,,,,,,,,,,,,,").accepted);
}

// Names stay as they came; only what is shown or logged is made safe.
TEST_F(CampaignRules, NamesKeptByteForByteAndShownSafely) {
  std::string body = list_of(16, kTail);
  const std::string odd = "Bad\xFF\xC3 name\x1B[2J\n\x7F\xC2\x85 ok \xE2\x80\xA8 \xF0\x9F\x8E\xAE";
  body.replace(body.find("Game 3"), 6, odd);
  const CampaignList l = parse_campaign_list(body);
  EXPECT_EQ(l.names[3], odd);
  EXPECT_EQ(display_safe_text(odd), "Bad\xEF\xBF\xBD\xEF\xBF\xBD name [2J    ok   \xF0\x9F\x8E\xAE");
  EXPECT_EQ(display_safe_text("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xC3\xA9 \xE2\x82\xAC");
  // Overlong forms and surrogates are not UTF-8.
  EXPECT_EQ(display_safe_text("\xC0\xAF\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(CampaignRules, DirtyListAsSitesWriteThem) {
  // Leading spaces and line feeds, quotes, a capital first letter, an id
  // that cleans to nothing and the game's own id.
  std::string body = "\n \"com.maker.a\" ,Alpha, Com.maker.b,Bravo,\n---,Nothing,com.drovenmark.game,Ourselves,";
  for (int i = 5; i <= 16; ++i) body += "com.maker.g" + std::to_string(i) + ",G" + std::to_string(i) + ",";
  for (const std::string& t : kTail) body += " " + t + "\n,";
  const CampaignList l = parse_campaign_list(body);
  ASSERT_TRUE(l.tail_read);
  EXPECT_EQ(l.links[1], page("com.maker.a"));
  EXPECT_EQ(l.names[1], "Alpha");
  EXPECT_EQ(l.links[2], page("om.maker.b"));
  EXPECT_EQ(l.names[2], "Bravo");
  EXPECT_EQ(l.links[3], page(""));  // an id that cleans to nothing: the store page without an id
  EXPECT_EQ(l.links[4], page("com.drovenmark.game"));
  EXPECT_EQ(l.names[4], "Ourselves");
  EXPECT_EQ(l.inst_links[1], page("com.maker.t5"));
}

}  // namespace
