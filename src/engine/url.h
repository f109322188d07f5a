#pragma once
// Opens a web address in the system's browser. Only http, https and mailto addresses are
// opened. Until a windowed app allows launching, addresses are only logged and recorded:
// headless runs and tests never start a browser.
#include <functional>
#include <string>

namespace fg {

// Opens the address (or, without launching allowed, logs it). Returns false for an address
// that is refused or that the system could not open.
bool OpenUrl(const std::string& address);
// Hands an address to the system's browser: false, with why in `error`, when it cannot.
using UrlLauncher = std::function<bool(const std::string& address, std::string& error)>;
// Whether OpenUrl may start the system's browser; off until the app turns it on.
void AllowUrlLaunch(bool allow);
// How OpenUrl starts the browser, given by the platform's backend.
void SetUrlLauncher(UrlLauncher launcher);
bool UrlLaunchAllowed();
// The last address OpenUrl accepted, empty when none.
const std::string& LastOpenedUrl();

}  // namespace fg
