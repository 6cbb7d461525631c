#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace quatro {

// Xlib reads the keyboard's compose table (the sequences of the dead keys
// and of Compose, some 6,000 lines) afresh each time a program opens the
// display, some 10 ms before the window's first picture, unless it may keep
// what it read in a cache folder: `globalCache` (/var/cache/libx11/compose),
// the user's own ~/.compose-cache, or the folder XCOMPOSECACHE names. It
// keeps none for root.
//
// The folder of our own for it where it would keep it nowhere: the user's
// cache folder's quatro/compose; none where it has one, for root, or with no
// home. `environment` reads a variable, null when unset.
std::optional<std::filesystem::path> composeCacheFolder(const std::function<const char*(const char*)>& environment,
                                                        bool root, const std::filesystem::path& globalCache);

// Before the display is opened: has Xlib keep the compose table in that
// folder, made if need be, when there is one. Does nothing off X11.
void keepComposeTableCached();

}  // namespace quatro
