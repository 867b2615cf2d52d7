#pragma once
#include <string>
#include <vector>

namespace ferro::ui {

// Hands an address to the device: a web page to the browser, a "mailto:" address to the mail
// program. The apps give their own; headless runs and tests keep what was asked for.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    virtual void OpenAddress(const std::string& pAddress) = 0;
};

class RecordingAddressOpener : public AddressOpener {
public:
    void OpenAddress(const std::string& pAddress) override { opened.push_back(pAddress); }
    std::vector<std::string> opened;
};

}  // namespace ferro::ui
