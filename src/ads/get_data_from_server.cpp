/*
 * Downloads this game's promotion material and keeps it for the house banner and the interstitial.
 * awake works out the addresses, empties the result arrays and starts the list download. Only a
 * list read to its end starts the two picture downloads, the icon atlas and one interstitial
 * picture, because both are matched to list entries by position. Other components reach the
 * results through find() and read the arrays directly, so they must cope with slots that are still
 * empty. Each routine checks that the client still exists after its wait.
 */
#include "ads/get_data_from_server.h"

#include <algorithm>

#include "ads/campaign_list.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "platform/services/web_requests.h"

namespace {
platform::WebRequests* web() { return platform::services().web; }
}  // namespace

Get_Data_From_Server* Get_Data_From_Server::find() {
  platform::World* w = platform::World::current();
  // Returns null when there is no current world, no object tagged "ads_obj" or no client on it, so
  // callers have to test the result.
  if (!w) return nullptr;
  platform::GameObject* ads = w->find_with_tag("ads_obj");
  return ads ? ads->get_component<Get_Data_From_Server>() : nullptr;
}

void Get_Data_From_Server::awake() {
  const platform::Application* app = platform::services().app;
  my_package_id = app ? app->package_identifier() : std::string();
  // find() looks for this tag, so the client cannot be found through it before awake has run.
  game_object().set_tag("ads_obj");
  const AccountRecord record = account_record(account_is);
  account_name_is = record.code;
  MyWebLink = account_site_address(account_is);
  account_nature_is = record.kind;
  native_links_account_string = promo_server_address(account_nature_is) + my_package_id + "/links.html";
  // Only a root object is kept alive here; a client placed under a parent is not registered
  // itself.
  if (!game_object().parent()) world().keep_alive(&game_object());
  // Whatever the scene stored in these arrays is dropped, so a filled slot afterwards means a
  // download.
  top_new_games_links = {};
  Inst_images = {};
  inst_links = {};
  Selected_Inst_images = {};
  Selected_inst_links = {};
  native_images = {};
  native_links = {};
  native_names = {};
  // Started last, since the routine builds its address from MyWebLink and my_package_id and fills
  // the arrays cleared above.
  start_routine(DownloadNativeGameID());
}

platform::Routine Get_Data_From_Server::DownloadNativeGameID() {
  platform::log_info("============  DownloadNativeGameID   =======================  " + native_links_account_string);
  platform::WebRequests* w = web();
  if (!w) co_return;
  auto request = w->get_text(MyWebLink + my_package_id + "/compaign.html");
  // Taken before the wait, while this is certainly valid. Afterwards it has to be tested before
  // any member is touched, because the object may have been destroyed while the routine was
  // suspended.
  const platform::Ref<Get_Data_From_Server> self(this);
  co_await request->wait();
  if (!self) co_return;  // the client went while the list was on its way
  if (request->network_error || request->protocol_error) {
    platform::log_info("promotion: no campaign list (" + display_safe_text(request->error) + ")");
    co_return;
  }
  // False covers both a rejected list and one that ends early. In either case the pictures would
  // have no complete set of entries to go with.
  if (take_campaign_list(request->text)) {
    start_routine(CallToDownloadNativeIcons());
    start_routine(DownloadInstImage());
  }
}

bool Get_Data_From_Server::take_campaign_list(const std::string& body) {
  const CampaignList list = parse_campaign_list(body);
  if (!list.accepted) {
    platform::log_info("promotion: the campaign list has fewer than 17 entries; ignored");
    return false;
  }
  // Set even for a list that ends inside the pairs. The names and links read so far are kept, but
  // the interstitial links stay empty, and get_me_random_inst_link then returns an empty string.
  LinksGot = true;
  for (int j = 1; j <= list.pairs; ++j) {
    native_names[j] = list.names[j];
    native_links[j] = list.links[j];
  }
  if (!list.tail_read) {
    platform::log_info("promotion: the campaign list ends inside the games (" + std::to_string(list.pairs) +
                       " of 16); no pictures are fetched");
    return false;
  }
  for (int k = 1; k <= kCampaignInsts; ++k) {
    // The same five links serve two uses: inst_links is matched to a downloaded picture by number,
    // top_new_games_links is drawn from at random.
    inst_links[k] = list.inst_links[k];
    top_new_games_links[k] = list.inst_links[k];
  }
  // Only the logged copy of the name is made displayable; native_names keeps the raw bytes.
  platform::log_info("promotion: 16 games, first \"" + display_safe_text(native_names[1]) + "\"");
  return true;
}

platform::Routine Get_Data_From_Server::CallToDownloadNativeIcons() {
  platform::WebRequests* w = web();
  if (!w) co_return;
  auto request = w->get_image(MyWebLink + my_package_id + "/ads.jpg");
  const platform::Ref<Get_Data_From_Server> self(this);
  co_await request->wait();
  // The client is tested first, then the request. A failure leaves native_images empty and
  // NativeIconGot unset.
  if (!self || request->failed() || !request->texture) co_return;
  const platform::Texture& atlas = *request->texture;
  // A smaller picture cannot hold the sixteen icons: the built-in ones stay.
  if (atlas.width < kAtlasSide || atlas.height < kAtlasSide) {
    platform::log_warning("promotion: the icon atlas is " + std::to_string(atlas.width) + "x" +
                          std::to_string(atlas.height) + ", smaller than 512x512; keeping the built-in icons");
    co_return;
  }
  NativeIconGot = true;
  cut_icons(bottom_square(request->texture));
}

// The 512-pixel square at the atlas's bottom left, the part the icons come
// from. A larger download is copied down to it, so the rest (64 MB for a
// 4096-pixel atlas) is not kept, nor drawn from, for the whole run.
std::shared_ptr<platform::Texture> Get_Data_From_Server::bottom_square(const std::shared_ptr<platform::Texture>& atlas) {
  // An atlas of exactly the right size is shared, not copied.
  if (atlas->width == kAtlasSide && atlas->height == kAtlasSide) return atlas;
  auto square = std::make_shared<platform::Texture>();
  square->name = atlas->name;
  square->width = kAtlasSide;
  square->height = kAtlasSide;
  square->rgba.resize(static_cast<size_t>(kAtlasSide) * kAtlasSide * 4);
  const size_t row_bytes = static_cast<size_t>(kAtlasSide) * 4;
  // In a 1024 x 1024 atlas the bottom square begins at row 512. Each pass copies the first 2048
  // bytes of a row, which is its left 512 pixels at four bytes each.
  const int first_row = atlas->height - kAtlasSide;  // rows run top to bottom
  for (int y = 0; y < kAtlasSide; ++y) {
    const uint8_t* from = &atlas->rgba[(static_cast<size_t>(first_row + y) * atlas->width) * 4];
    std::copy(from, from + row_bytes, &square->rgba[static_cast<size_t>(y) * row_bytes]);
  }
  return square;
}

// Rows from the top of the 512-pixel square at the atlas's bottom left, left
// to right in each row; the k-th icon goes with the k-th game of the list.
void Get_Data_From_Server::cut_icons(const std::shared_ptr<platform::Texture>& atlas) {
  for (int k = 1; k <= kCampaignIcons; ++k) {
    const int row = (k - 1) / 4, column = (k - 1) % 4;
    const int bottom_up_y = kAtlasSide - kIconSide * (row + 1);  // 384, 256, 128, 0
    // Turns the distance from the bottom into one from the top. For k = 6 in a 512-pixel atlas,
    // row and column are both 1, bottom_up_y is 256 and top_down_y is 512 - 256 - 128 = 128, so
    // the icon is cut at (128, 128).
    const int top_down_y = atlas->height - bottom_up_y - kIconSide;
    native_images[k] = platform::Sprite::cut("promo_icon_" + std::to_string(k), atlas,
                                             static_cast<float>(column * kIconSide), static_cast<float>(top_down_y),
                                             kIconSide, kIconSide, {0.5f, 0.5f});
  }
}

platform::Routine Get_Data_From_Server::DownloadInstImage() {
  int r = 0;
  do {
    r = world().ads_random().range(1, 6);
  } while (r == PreRandVal);
  PreRandVal = r;
  platform::WebRequests* w = web();
  if (!w) co_return;
  auto request = w->get_image(MyWebLink + "inst1/" + std::to_string(r) + ".jpg");
  const platform::Ref<Get_Data_From_Server> self(this);
  co_await request->wait();
  if (!self) co_return;
  if (request->failed() || !request->texture) {
    platform::log_info(display_safe_text(request->error));
    co_return;
  }
  // Counted only after a successful download, so slots fill in order of arrival and a failed
  // request uses none up.
  const int c = ++inst_counter;
  // A picture past the end of the array is still counted but not stored.
  if (c < static_cast<int>(Inst_images.size())) Inst_images[static_cast<size_t>(c)] = request->texture;
  platform::log_info(" -------------  " + std::to_string(c) + "        " + std::to_string(r));
  // Only the first two arrivals are offered to the interstitial, which copies them into its own
  // slots at its first frame.
  if (c == 1 || c == 2) {
    Selected_Inst_images[static_cast<size_t>(c)] = request->texture;
    // inst_links runs backwards from the end of the list, so 6 - r turns the picture number round.
    // Picture 2 takes slot 4, which is the second of the last five entries.
    Selected_inst_links[static_cast<size_t>(c)] = inst_links[static_cast<size_t>(6 - r)];
  }
}

std::string Get_Data_From_Server::get_me_random_inst_link() {
  // Until a list has been accepted the result is an empty string, so callers need to expect one.
  if (!LinksGot) return {};
  return top_new_games_links[static_cast<size_t>(world().ads_random().range(1, 6))];
}

void Get_Data_From_Server::reflect(platform::Fields& f) {
  f("MyWebLink", MyWebLink);
  f("top_new_games_links", top_new_games_links);
  f("account_nature_is", account_nature_is);
  f("inst_counter", inst_counter);
  f("my_package_id", my_package_id);
  f("Inst_images", Inst_images);
  f("Selected_Inst_images", Selected_Inst_images);
  f("Selected_inst_links", Selected_inst_links);
  f("inst_links", inst_links);
  f("account_is", account_is, platform::FieldRange{0, kAccountCount - 1});
  f("native_links", native_links);
  f("native_names", native_names);
  f("native_links_account_string", native_links_account_string);
  f("native_images", native_images);
  f("account_name_is", account_name_is);
  f("LinksGot", LinksGot);
  f("NativeIconGot", NativeIconGot);
  f("PreRandVal", PreRandVal);
}

DM_STATICS(Get_Data_From_Server)
