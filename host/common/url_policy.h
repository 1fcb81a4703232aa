#pragma once

#include <string>

namespace qvhost {

// Addresses handed to the system's handler come from servers (trailer links, the maker's page);
// only web pages and the store page may be opened, never files or programs.
bool isLaunchableUrl(const std::string& url);

}  // namespace qvhost
