#pragma once
#include <string>
#include <vector>

#include "ui/AddressOpener.h"

namespace ferro::ui {

// Keeps the addresses asked for, for headless runs and the tests.
class RecordingAddressOpener : public AddressOpener {
  public:
    void OpenAddress(const std::string& pAddress) override { opened.push_back(pAddress); }
    std::vector<std::string> opened;
};

}  // namespace ferro::ui
