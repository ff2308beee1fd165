#pragma once
// The process-wide service set. Game code reaches every platform service
// through these interfaces only; the app installs the embedded
// implementations, tests install doubles. A missing service is nullptr.
namespace platform {

class PreferenceStore;
class Application;
class WebRequests;
class AdNetwork;
class RemoteSettings;
class Analytics;
class Localization;
class JavaBridge;
class Calendar;

struct Services {
  PreferenceStore* prefs = nullptr;
  Application* app = nullptr;
  WebRequests* web = nullptr;
  AdNetwork* ads = nullptr;
  RemoteSettings* remote = nullptr;
  Analytics* analytics = nullptr;
  Localization* localization = nullptr;
  JavaBridge* java = nullptr;
  Calendar* calendar = nullptr;  // nullptr: the system's date
};

Services& services();

}  // namespace platform
