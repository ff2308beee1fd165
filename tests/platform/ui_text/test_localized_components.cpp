/*
 * Checks that Text labels carrying a LocalizedText component follow the current language, and that
 * SetLanguage buttons change it through an "apply" message. The fixture puts its own Localization,
 * loaded from a small term table, into the global services, where the components look for it.
 * Tests build labels and buttons in a World, switch the language by button or directly on the
 * service, and read the label's Text back. Hidden, copied and destroyed labels are covered, as is
 * a label or service that is absent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"
#include "platform/ui_text/localized_text.h"
#include "platform/ui_text/set_language.h"

using namespace platform;

namespace {

int logged(const CaptureSink& log, std::string_view part) { return log.count_containing(part); }

const char* kTerms =
    "Term,English,French,German\n"
    "PLAY,PLAY,JOUER,SPIELEN\n"
    "BACK,BACK,RETOUR,\n";


struct LocalizedComponentsTest : ::testing::Test {
  Localization loc;
  Localization* saved = nullptr;
  World world;  // after loc: torn down first, while loc still answers

  void SetUp() override {
    saved = services().localization;
    services().localization = &loc;
    loc.load_text(kTerms, "terms");
  }
  // Runs before the fixture's members are destroyed, so the global pointer is off loc before loc
  // itself goes.
  void TearDown() override { services().localization = saved; }

  GameObject* label(const std::string& text, const std::string& term = {}) {
    GameObject* o = world.create_object("label");
    o->add_component<Text>()->text = text;
    auto lt = std::make_unique<LocalizedText>();  // term set before it wakes
    lt->term = term;
    o->add_component_instance(std::move(lt));
    return o;
  }
  GameObject* language_button(const std::string& language) {
    GameObject* o = world.create_object("lang_" + language);
    o->add_component<SetLanguage>()->language = language;
    return o;
  }
  static const std::string& shown(GameObject* o) { return o->get_component<Text>()->text; }
};

}  // namespace

TEST_F(LocalizedComponentsTest, LabelFollowsTheLanguageChosenByAButton) {
  GameObject* play = label("PLAY");
  GameObject* back = label("", "BACK");  // a term set in the scene wins over the label
  EXPECT_EQ(shown(play), "PLAY");
  EXPECT_EQ(shown(back), "BACK");
  EXPECT_EQ(world.send_message(language_button("French"), "apply"), 1);
  EXPECT_EQ(shown(play), "JOUER");
  EXPECT_EQ(shown(back), "RETOUR");
  EXPECT_EQ(loc.current_language(), "French");

  // Opened after the French press, so the count of 1 below belongs to the Klingon press alone.
  ScopedLogCapture log;
  world.send_message(language_button("Klingon"), "apply");
  EXPECT_EQ(shown(play), "JOUER");
  EXPECT_EQ(logged(log, "unknown language \"Klingon\""), 1);
}

TEST_F(LocalizedComponentsTest, HiddenLabelCatchesUpWhenShownAgain) {
  GameObject* play = label("PLAY");
  play->set_active(false);
  loc.set_language("German");
  EXPECT_EQ(shown(play), "PLAY");
  play->set_active(true);
  EXPECT_EQ(shown(play), "SPIELEN");
}

TEST_F(LocalizedComponentsTest, CopiesListenOnTheirOwnAndOutliveNothing) {
  GameObject* play = label("PLAY");
  GameObject* copy = world.instantiate(*play);
  loc.set_language("French");
  EXPECT_EQ(shown(copy), "JOUER");
  world.destroy(copy);
  world.step(1.0f / 60);
  loc.set_language("German");  // must not reach the destroyed copy
  EXPECT_EQ(shown(play), "SPIELEN");
}

TEST_F(LocalizedComponentsTest, MissingLabelOrServiceIsReportedNotFatal) {
  {
    ScopedLogCapture log;
    GameObject* bare = world.create_object("bare");
    bare->add_component<LocalizedText>()->set_term("PLAY");
    // A second occasion to report the absent label: set_term came first, yet the count over both
    // must stay at 1.
    loc.set_language("French");
    EXPECT_EQ(logged(log, "no Text label"), 1);
  }
  // Only the service pointer is cleared; loc lives on, so its language can still be read below and
  // must have stayed French.
  services().localization = nullptr;
  ScopedLogCapture log;
  world.send_message(language_button("German"), "apply");
  EXPECT_EQ(logged(log, "SetLanguage: no localization service"), 1);
  EXPECT_EQ(loc.current_language(), "French");
  GameObject* play = label("PLAY");
  EXPECT_EQ(shown(play), "PLAY");
}
