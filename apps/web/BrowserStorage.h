#pragma once
#include <string>

namespace ferro::web {

// What the browser said to a storage request.
enum class STORAGEREPLY { OK, ABSENT, FULL, REFUSED };

// The page's localStorage, one entry at a time. Every call is synchronous, and one Write replaces
// one entry whole or leaves it as it was, which is what makes a save-all all-or-nothing.
class BrowserStorage {
  public:
    virtual ~BrowserStorage() = default;
    virtual STORAGEREPLY Read(const std::string& pKey, std::string& pValue) = 0;
    virtual STORAGEREPLY Write(const std::string& pKey, const std::string& pValue) = 0;
    // "YYYYMMDD-HHMMSS" in the player's local time, for the names of values moved aside.
    virtual std::string LocalStamp() = 0;
};

// localStorage through the page's JavaScript.
class LocalStorage : public BrowserStorage {
  public:
    STORAGEREPLY Read(const std::string& pKey, std::string& pValue) override;
    STORAGEREPLY Write(const std::string& pKey, const std::string& pValue) override;
    std::string LocalStamp() override;
};

}  // namespace ferro::web
