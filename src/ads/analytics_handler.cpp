/*
 * The first copy claims the static flag and runs the two service steps in order as a routine;
 * later copies see the flag and destroy themselves.
 */
#include "ads/analytics_handler.h"

#include "platform/core/statics.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"

void AnalyticsHandler::awake() {
  if (Ana) {
    world().destroy(&game_object());
    return;
  }
  if (!game_object().parent()) world().keep_alive(&game_object());
  Ana = true;
}

void AnalyticsHandler::start() {
  // A copy that awake has just destroyed must not start the services again.
  if (!game_object().destroyed()) start_routine(start_services());
}

// The outcomes are not used: a failure is the service's to report.
platform::Routine AnalyticsHandler::start_services() {
  platform::Analytics* analytics = platform::services().analytics;
  if (!analytics) co_return;
  platform::ServiceTask init = analytics->initialize_game_services();
  co_await init.wait();
  // The service is looked up again because it may have gone during the wait.
  if (!(analytics = platform::services().analytics)) co_return;
  platform::ServiceTask consents = analytics->check_required_consents();
  co_await consents.wait();
}

DM_STATICS(AnalyticsHandler)
