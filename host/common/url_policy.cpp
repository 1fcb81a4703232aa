#include "url_policy.h"

#include <algorithm>
#include <cctype>

namespace qvhost {

bool isLaunchableUrl(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    if (url.size() == colon + 3) return false;
    // No blanks or control characters: the handler must see the one address it was given.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https" || scheme == "ms-windows-store";
}

}  // namespace qvhost
