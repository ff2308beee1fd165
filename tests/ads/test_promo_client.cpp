/*
 * Follows the promotion client through its downloads: first the list of links and names, then the
 * icon atlas and a randomly numbered interstitial picture. Most tests script the answers in an
 * AdsWorld, call make_ads(), which already sends the list request, and step a few frames before
 * reading the client's flags and arrays. Answers for the first attempt must therefore be set
 * before make_ads(). The later tests run the real web backend through RealWeb against local
 * servers or a directory. The picture counter is static, so it is read through the class and not
 * through one client.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_object.h"
#include "ads/server_calling.h"
#include "platform/core/scene_file.h"
#include "platform/services/curl_web_requests.h"
#include "platform/services/http_fixture_server.h"
#include "ads/real_web.h"

using namespace platform;
using test::AdsWorld;
using test::kSite;
using test::kStorePrefix;
using test::jpeg;
using test::RealWeb;

namespace {

// The list and the atlas lie in a directory named after the package, while the pictures come from
// a common inst1 directory. The file names must match the client's requests letter for letter.
const std::string kListUrl = std::string(kSite) + "com.drovenmark.game/compaign.html";
const std::string kAtlasUrl = std::string(kSite) + "com.drovenmark.game/ads.jpg";
std::string inst_url(int r) { return std::string(kSite) + "inst1/" + std::to_string(r) + ".jpg"; }

// Sixteen link and name pairs are followed by five links without names, 37 entries in all. The
// line breaks after the commas are not part of an entry, as the exact comparisons in the tests
// show.
std::string full_list() {
  std::string s;
  for (int i = 1; i <= 16; ++i) s += "com.maker.g" + std::to_string(i) + ",Game " + std::to_string(i) + ",\n";
  for (int t = 1; t <= 5; ++t) s += "com.maker.t" + std::to_string(t) + (t < 5 ? ",\n" : "\n");
  return s;
}

// Each 128-pixel cell of the atlas coloured by its place (red = column,
// green = row counted from the top), so a cut sprite tells where it came from.
std::shared_ptr<Texture> atlas(int w, int h) {
  auto t = std::make_shared<Texture>();
  t->name = "atlas";
  t->width = w;
  t->height = h;
  t->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * w + x) * 4];
      // The integer division comes first, so a whole cell has one value: x = 300 gives 2 * 60 =
      // 120. In a 700-pixel-high atlas the sixth row gives 300, which wraps to 44 and still
      // differs from the other rows.
      p[0] = static_cast<uint8_t>(x / 128 * 60);
      p[1] = static_cast<uint8_t>(y / 128 * 60);
      p[2] = 0;
      p[3] = 255;
    }
  return t;
}

// Starts with a good answer for every address but does not create the client, so a test can
// replace a single answer before calling make_ads().
struct Client : AdsWorld {
  Client() {
    web.answer_text(kListUrl, full_list());
    web.answer_image(kAtlasUrl, atlas(512, 512));
    for (int r = 1; r <= 5; ++r) web.answer_image(inst_url(r), Texture::solid("inst" + std::to_string(r), 48, 80, {}));
  }
};

TEST(PromoClient, WhenCreatedTagsKeepsAndNamesTheAccount) {
  AdsWorld w;
  w.make_ads(account::dmk);
  EXPECT_EQ(w.ads->tag(), "ads_obj");
  EXPECT_EQ(w.ads->scene_id(), 0);  // kept across scene loads
  EXPECT_EQ(w.client->account_name_is, "dmk");
  EXPECT_EQ(w.client->account_nature_is, account_type::local_account);
  EXPECT_EQ(w.client->MyWebLink, kSite);
  EXPECT_EQ(w.client->my_package_id, "com.drovenmark.game");
  EXPECT_EQ(w.client->native_links_account_string, "https://local.test/com.drovenmark.game/links.html");
  // No picture has been drawn yet, and without a list there is no link to hand out.
  EXPECT_EQ(w.client->PreRandVal, -1);
  EXPECT_EQ(w.client->get_me_random_inst_link(), "");
  EXPECT_TRUE(w.log_has("============  DownloadNativeGameID   =======================  https://local.test/"));
  // Only the list is asked for at first; the atlas and the pictures wait until it has been read.
  EXPECT_EQ(w.web.requested(), (std::vector<std::string>{kListUrl}));
}

TEST(PromoClient, AccountTableKindsAndSites) {
  int local = 0, sites = 0;
  for (int a = 0; a < kAccountCount; ++a) {
    const AccountRecord r = account_record(static_cast<account>(a));
    // Each comparison adds 0 or 1, so the sums count the matching accounts.
    local += r.kind == account_type::local_account;
    sites += r.has_site;
    const std::string code = r.code;
    EXPECT_TRUE(code.size() >= 2 && code.size() <= 7) << code;
  }
  EXPECT_EQ(local, 12);
  EXPECT_EQ(sites, 20);
  EXPECT_FALSE(account_record(account::ironbk).has_site);  // 7
  EXPECT_TRUE(account_record(account::locus).has_site);    // 37, local
  EXPECT_EQ(account_record(account::locus).kind, account_type::local_account);
  // A value outside the table must still give a usable record, one without a site.
  EXPECT_EQ(account_record(static_cast<account>(99)).has_site, false);
}

TEST(PromoClient, FullDownloadFillsEverything) {
  Client c;
  c.make_ads();
  c.frames(3);
  const Get_Data_From_Server& g = *c.client;
  ASSERT_TRUE(g.LinksGot);
  EXPECT_EQ(g.native_names[1], "Game 1");
  EXPECT_EQ(g.native_links[16], std::string(kStorePrefix) + "com.maker.g16");
  // The trailing links are stored last first, so slot 1 holds the fifth one.
  EXPECT_EQ(g.inst_links[1], std::string(kStorePrefix) + "com.maker.t5");
  EXPECT_EQ(g.top_new_games_links, g.inst_links);
  EXPECT_TRUE(g.NativeIconGot);
  ASSERT_EQ(Get_Data_From_Server::inst_counter, 1);
  const int r = g.PreRandVal;
  // An assertion, because r is used as an index below.
  ASSERT_TRUE(r >= 1 && r <= 5);
  EXPECT_EQ(g.Inst_images[1]->name, "inst" + std::to_string(r));
  EXPECT_EQ(g.Selected_Inst_images[1], g.Inst_images[1]);
  // Picture r belongs to the r-th trailing link, and the reversed order puts that at 6 - r:
  // picture 5 goes with slot 1, which holds com.maker.t5.
  EXPECT_EQ(g.Selected_inst_links[1], g.inst_links[6 - r]);
  EXPECT_TRUE(c.log.contains(" -------------  1        " + std::to_string(r)));
  // Icons: rows from the top, left to right.
  for (int k = 1; k <= 16; ++k) {
    const Sprite& s = *g.native_images[k];
    // Icon 6, for example, has k - 1 = 5, which is column 1 and row 1, so it starts at 128, 128.
    EXPECT_EQ(s.x, (k - 1) % 4 * 128.0f) << k;
    EXPECT_EQ(s.y, (k - 1) / 4 * 128.0f) << k;
    EXPECT_EQ(s.width, 128.0f);
    EXPECT_EQ(s.pivot.x, 0.5f);
  }
  for (int i = 0; i < 20; ++i) {
    const std::string link = c.client->get_me_random_inst_link();
    EXPECT_NE(link, "");
    // The arrays count from 1, so the search skips slot 0; otherwise an entry that is no link
    // could match.
    EXPECT_NE(std::find(g.inst_links.begin() + 1, g.inst_links.end(), link), g.inst_links.end());
  }
}

TEST(PromoClient, ATallerAtlasIsCutFromItsBottomSquare) {
  Client c;
  const auto big = atlas(640, 700);
  c.web.answer_image(kAtlasUrl, big);
  c.make_ads();
  c.frames(3);
  ASSERT_TRUE(c.client->NativeIconGot);
  // Only that square is kept: the icons share a 512-pixel copy of it.
  const auto& icons = c.client->native_images;
  ASSERT_EQ(icons[1]->texture->width, 512);
  ASSERT_EQ(icons[1]->texture->height, 512);
  EXPECT_EQ(icons[16]->texture, icons[1]->texture);
  EXPECT_EQ(icons[1]->y, 0.0f);
  EXPECT_EQ(icons[16]->y, 384.0f);
  EXPECT_EQ(icons[16]->x, 384.0f);
  for (int k : {1, 6, 16}) {
    const Sprite& s = *icons[k];
    // Two opposite corners of an icon are enough to show a cut that is shifted or has the wrong
    // size.
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{127, 127}}) {
      const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
      // The kept square starts 700 - 512 = 188 rows down. The top left pixel of icon 1 must match
      // source row 188, whose green is 60; a cut from the top would give 0 there. Columns are not
      // shifted, so the square is taken from the left edge.
      const Color got = s.texture->pixel(x, y), want = big->pixel(x, y + 700 - 512);
      EXPECT_TRUE(got.r == want.r && got.g == want.g) << "icon " << k << " at " << x << "," << y;
    }
  }
}

TEST(PromoClient, AnAtlasSmallerThan512IsRefused) {
  // The last two sizes each miss the limit by one pixel in one direction, so height and width must
  // both be tested. An area check would let 511x900 through.
  for (auto [w, h] : {std::pair{256, 256}, std::pair{512, 511}, std::pair{511, 900}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Client c;
    c.web.answer_image(kAtlasUrl, atlas(w, h));
    c.make_ads();
    c.frames(3);
    EXPECT_TRUE(c.client->LinksGot);
    EXPECT_FALSE(c.client->NativeIconGot);
    for (const auto& s : c.client->native_images) EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(c.log_has("smaller than 512x512; keeping the built-in icons"));
  }
}

TEST(PromoClient, FailuresEndTheAttemptQuietly) {
  {
    Client c;  // protocol error: the error page is not read as a list
    c.web.answer_text(kListUrl, full_list(), 404);
    c.make_ads();
    c.frames(3);
    EXPECT_FALSE(c.client->LinksGot);
    EXPECT_EQ(c.web.requested().size(), 1u);
  }
  {
    Client c;  // a list ending inside the pairs: the complete ones, no pictures
    // Nine complete pairs and a link whose name is missing. The tenth pair is dropped whole, and
    // since no trailing links were read, neither the atlas nor a picture is requested.
    c.web.answer_text(kListUrl, "a1,A,b2,B,c3,C,d4,D,e5,E,f6,F,g7,G,h8,H,i9,I,j10");
    c.make_ads();
    c.frames(3);
    EXPECT_TRUE(c.client->LinksGot);
    EXPECT_EQ(c.client->native_names[9], "I");
    EXPECT_EQ(c.client->native_names[10], "");
    EXPECT_EQ(c.client->inst_links[1], "");
    EXPECT_EQ(c.web.requested().size(), 1u);
  }
  {
    Client c;  // no interstitial picture: the error is logged, nothing counted
    // The number is drawn at random, so all five pictures have to fail.
    for (int r = 1; r <= 5; ++r) c.web.answer_network_error(inst_url(r), "connection reset");
    c.make_ads();
    c.frames(3);
    EXPECT_TRUE(c.client->NativeIconGot);
    EXPECT_EQ(Get_Data_From_Server::inst_counter, 0);
    EXPECT_TRUE(c.log.contains("connection reset"));
  }
}

// An account without a site asks for addresses without a host: all fail.
TEST(PromoClient, AccountWithoutSiteDownloadsNothing) {
  Client c;
  c.make_ads(account::ironbk);
  c.frames(3);
  EXPECT_EQ(c.client->MyWebLink, "");
  EXPECT_EQ(c.web.requested(), (std::vector<std::string>{"com.drovenmark.game/compaign.html"}));
  EXPECT_FALSE(c.client->LinksGot);
}

TEST(PromoClient, TwoPicturesInARowNeverHaveTheSameNumber) {
  Client c;
  c.make_ads();
  c.frames(3);
  int last = c.client->PreRandVal;
  // With five numbers drawn evenly and no check against the last one, forty draws would pass by
  // luck only about once in 7,500 runs.
  for (int i = 0; i < 40; ++i) {
    c.client->start_routine(c.client->DownloadInstImage());
    c.frames(1);
    EXPECT_NE(c.client->PreRandVal, last);
    last = c.client->PreRandVal;
  }
  // The forty pictures started here and the one that followed make_ads().
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 41);
  EXPECT_TRUE(c.client->Selected_Inst_images[2] != nullptr);
}

// The promotion's draws come from the ads' own generator: however many
// pictures and links it draws, level play draws the same numbers.
TEST(PromoClient, ItsDrawsLeaveTheGamesGeneratorAlone) {
  Client c;
  c.world.random().set_seed(5);
  c.make_ads();
  c.frames(3);
  for (int i = 0; i < 10; ++i) {
    c.client->start_routine(c.client->DownloadInstImage());
    c.client->get_me_random_inst_link();
    c.frames(1);
  }
  // A fresh generator with the same seed must give the same first number. A single draw taken from
  // the world's generator by the client would have moved it on.
  Random same(5);
  EXPECT_EQ(c.world.random().next_u64(), same.next_u64());
}

// A later scene's ServerCalling retries whatever is missing, on itself.
TEST(ServerCallingRetry, AsksForWhatIsMissing) {
  Client c;
  c.web.answer_network_error(kListUrl);
  c.make_ads();
  c.frames(3);
  ASSERT_FALSE(c.client->LinksGot);

  // Plays one visit to a scene. The first frame lets the component start and send its requests;
  // the object is then destroyed either at once or after three more frames, when the answers have
  // been handled.
  auto retry = [&](bool leave_early) {
    GameObject* scene_obj = c.object("ServerCalling");
    scene_obj->add_component<ServerCalling>();
    c.frames(1);
    if (leave_early) c.world.destroy(scene_obj);
    c.frames(3);
    if (!leave_early) c.world.destroy(scene_obj);
    c.frames(1);
  };
  c.web.answer_text(kListUrl, full_list());
  c.web.answer_network_error(kAtlasUrl);
  // Answers are held back so that the first visit surely ends before its list arrives. Releasing
  // them afterwards must not fill the client, because the attempt ended with the object that ran
  // it.
  c.web.hold(true);
  retry(true);  // the scene is left before the answer: that attempt ends
  c.web.release();
  c.web.hold(false);
  c.frames(2);
  EXPECT_FALSE(c.client->LinksGot);

  retry(false);
  EXPECT_TRUE(c.client->LinksGot);
  EXPECT_FALSE(c.client->NativeIconGot);
  // The failed atlas does not stop the picture from being fetched and counted.
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 1);

  c.web.answer_image(kAtlasUrl, atlas(512, 512));
  retry(false);  // the atlas and a second picture
  EXPECT_TRUE(c.client->NativeIconGot);
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 2);
  // One request from make_ads(), one from the visit that was left early and one from the visit
  // that succeeded. Once the list is there, a retry does not ask for it again.
  EXPECT_EQ(c.web.request_count(kListUrl), 3);

  const size_t asked = c.web.requested().size();
  retry(false);  // everything is there
  EXPECT_EQ(c.web.requested().size(), asked);
}

// --- the real web backend, against a local server and the shipped site ---

// Accepts connections and closes them after reading the request: a server
// that drops the line.
struct DroppingServer {
  int fd = -1, port = 0;
  // Written by the test's thread and read by the accepting thread, hence atomic.
  std::atomic<bool> stop{false};
  std::thread thread;
  DroppingServer() {
    fd = test::listen_on_loopback(8, port);
    // Started last, when the socket is already listening and stop has its value, since the loop
    // uses both at once.
    thread = std::thread([this] {
      while (!stop) {
        int c = ::accept(fd, nullptr, nullptr);
        if (c < 0) return;
        char buf[512];
        (void)::recv(c, buf, sizeof buf, 0);
        ::close(c);
      }
    });
  }
  ~DroppingServer() {
    // The flag is set before the socket is shut down, so the loop ends whether it is between
    // connections or waiting in accept(), which then returns an error. The join is needed because
    // destroying a std::thread that is still joinable terminates the program.
    stop = true;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    thread.join();
  }
};

TEST(PromoClientHttp, ServedSiteAndItsFaults) {
  test::HttpFixtureServer server;
  const std::string good_list = full_list();
  const std::string pic = jpeg(60, 100);
  server.on("/ok/com.drovenmark.game/compaign.html",
            [&](const auto&, auto& res) { res.set_content(good_list, "text/html"); });
  server.on("/ok/com.drovenmark.game/ads.jpg", [&](const auto&, auto& res) { res.set_content(jpeg(512, 512), "image/jpeg"); });
  server.on(R"(/ok/inst1/\d\.jpg)", [&](const auto&, auto& res) { res.set_content(pic, "image/jpeg"); });
  server.on("/bad/com.drovenmark.game/compaign.html",
            [&](const auto&, auto& res) { res.set_content("<html>oops, nothing here</html>", "text/html"); });
  // This site has no route for its atlas, which makes the server answer that request with 404.
  server.on("/noatlas/com.drovenmark.game/compaign.html",
            [&](const auto&, auto& res) { res.set_content(good_list, "text/html"); });
  server.on(R"(/noatlas/inst1/\d\.jpg)", [&](const auto&, auto& res) { res.set_content(pic, "image/jpeg"); });
  server.on("/text/com.drovenmark.game/compaign.html",
            [&](const auto&, auto& res) { res.set_content(good_list, "text/html"); });
  server.on("/text/com.drovenmark.game/ads.jpg",
            [&](const auto&, auto& res) { res.set_content("<html>not a picture</html>", "image/jpeg"); });
  // The request is accepted but left without an answer, so only the client's own time limit can
  // end it.
  server.hold("/slow/com.drovenmark.game/compaign.html");

  {
    RealWeb w(server.url("/ok/"));
    w.make_ads();
    ASSERT_TRUE(w.run_until([&] { return w.client->NativeIconGot && Get_Data_From_Server::inst_counter == 1; }));
    EXPECT_EQ(w.client->native_names[16], "Game 16");
  }
  {
    RealWeb w(server.url("/bad/"));  // a malformed list
    w.make_ads();
    // A failed download leaves its flag false, so there is no flag to wait for; settled() is the
    // condition that also covers attempts that came to nothing.
    ASSERT_TRUE(w.run_until([&] { return w.settled(); }));
    EXPECT_FALSE(w.client->LinksGot);
  }
  {
    RealWeb w(server.url("/noatlas/"));  // a missing atlas (404): the pictures still come
    w.make_ads();
    ASSERT_TRUE(w.run_until([&] { return w.settled(); }));
    EXPECT_TRUE(w.client->LinksGot);
    EXPECT_FALSE(w.client->NativeIconGot);
    EXPECT_EQ(Get_Data_From_Server::inst_counter, 1);
  }
  {
    RealWeb w(server.url("/text/"));  // an atlas that is no picture
    w.make_ads();
    ASSERT_TRUE(w.run_until([&] { return w.settled(); }));
    EXPECT_TRUE(w.client->LinksGot);
    EXPECT_FALSE(w.client->NativeIconGot);
  }
  {
    WebRequestLimits quick;
    quick.total_timeout_ms = 400;
    RealWeb w(server.url("/slow/"), quick);  // no answer in time; the game runs on meanwhile
    w.make_ads();
    const uint64_t before = w.world.time().frame_count;
    ASSERT_TRUE(w.run_until([&] { return w.settled(); }));
    // The request stays open for up to 400 ms. If it blocked the frame loop, hardly a frame would
    // be counted in that time.
    EXPECT_GT(w.world.time().frame_count - before, 5u);
    EXPECT_FALSE(w.client->LinksGot);
  }
  server.release_held();
  {
    DroppingServer dropping;
    RealWeb w("http://127.0.0.1:" + std::to_string(dropping.port) + "/");
    w.make_ads();
    ASSERT_TRUE(w.run_until([&] { return w.settled(); }));
    EXPECT_FALSE(w.client->LinksGot);
  }
}

// The site the game ships, read through file:// as a fresh install does.
TEST(PromoClientHttp, ShippedSite) {
  RealWeb w(file_address_of_directory(DROVENMARK_SOURCE_DIR "/assets/promo"));
  w.make_ads();
  ASSERT_TRUE(w.run_until([&] { return w.settled(); }));
  const Get_Data_From_Server& g = *w.client;
  ASSERT_TRUE(g.LinksGot);
  ASSERT_TRUE(g.NativeIconGot);
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 1);
  EXPECT_EQ(g.Selected_Inst_images[1]->width, 480);
  for (int j = 1; j <= 16; ++j) {
    EXPECT_FALSE(g.native_names[j].empty());
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix without scanning the rest.
    EXPECT_EQ(g.native_links[j].rfind(std::string(kStorePrefix) + "com.drovenmark.", 0), 0u) << g.native_links[j];
    EXPECT_NE(g.native_links[j], std::string(kStorePrefix) + "com.drovenmark.game");  // never ourselves
  }
  // Each interstitial link must also be one of the sixteen named games, so a picture never
  // advertises something the icon list lacks.
  for (int k = 1; k <= 5; ++k) EXPECT_NE(std::find(g.native_links.begin() + 1, g.native_links.end(), g.inst_links[k]), g.native_links.end());
  EXPECT_EQ(g.native_names[1], "Lantern Run");
}

}  // namespace

namespace {

// A downloaded name that is not UTF-8 must not end a scene dump.
TEST(PromoClient, SceneDumpWritesDownloadedNamesSafely) {
  Client c;
  std::string list = full_list();
  // The bytes FF and FE occur nowhere in valid UTF-8. The client is expected to keep them
  // unchanged, so making the text valid is left to the scene dump.
  list.replace(list.find("Game 2"), 6, "Bad\xFF\xFE name");
  c.web.answer_text(kListUrl, list);
  c.make_ads();
  c.frames(3);
  ASSERT_EQ(c.client->native_names[2], "Bad\xFF\xFE name");
  std::string text;
  EXPECT_NO_THROW(text = scene_text(write_scene(c.world, "test")));
  // Each bad byte is written as its own replacement character, EF BF BD in UTF-8, and the readable
  // text around the two stays as it was.
  EXPECT_NE(text.find("Bad\xEF\xBF\xBD\xEF\xBF\xBD name"), std::string::npos);
}

}  // namespace
