#pragma once
// The key windows join the program: the unique key chooser behind
// catalog_hooks().choose_key and "dbapkuser" among the windows opened by
// name.
//
// UI thread only.

namespace vyx {

void register_key_windows();

}  // namespace vyx
