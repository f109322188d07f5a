#pragma once
// What the engine asks of the system it runs on, as SDL answers it: where the program is,
// and how an address reaches the browser.
#include <filesystem>
#include <string>

namespace fg {

// The executable's folder, empty when SDL cannot tell.
std::filesystem::path ProgramDir();
// Opens an address in the system's browser (a UrlLauncher, url.h).
bool OpenUrlWithSdl(const std::string& address, std::string& error);

}  // namespace fg
