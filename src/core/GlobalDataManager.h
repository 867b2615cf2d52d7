#pragma once
#include <string>

namespace ferro::platform {
class KeyValueStore;
}

namespace ferro::core {

// Application-wide data that survives scene switches.
class GlobalDataManager {
  public:
    static constexpr const char* kTypeName = "GlobalDataManager";

    std::string appVersion = "1.0.5-12 (Beta)";
    int sessionNumber = 0;
    // Where the settings popup sends the player. Settings, not rules: change them here.
    std::string contactMail = "support@ferrodale.example";
    std::string privacyPolicyUrl = "https://ferrodale.example/privacy";
    std::string storePageAndroid = "https://play.google.com/store/apps/details?id=example.ferrodale";
    std::string storePageIos = "https://apps.apple.com/app/id0000000000";

    // Reads the session counter (1 when absent) and stores it plus one.
    void NewSession(platform::KeyValueStore& pStore);
};

}  // namespace ferro::core
