#pragma once
#include <string>

namespace ferro::ui {

// Hands an address to the device: a web page to the browser, a "mailto:" address to the mail
// program. The apps give their own; headless runs and tests keep what was asked for.
class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    virtual void OpenAddress(const std::string& pAddress) = 0;
};

}  // namespace ferro::ui
