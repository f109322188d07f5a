#pragma once
// Opens a web address in the system's browser. Only http, https and mailto addresses are
// opened. Without a way to the browser in the platform table (platform.h), which only a
// windowed app's has, addresses are only logged and recorded: headless runs and tests never
// start a browser.
#include <string>

namespace fg {

// Opens the address (or, with no way to the browser, logs it). Returns false for an address
// that is refused or that the system could not open.
bool OpenUrl(const std::string& address);
// The last address OpenUrl accepted, empty when none.
const std::string& LastOpenedUrl();

}  // namespace fg
