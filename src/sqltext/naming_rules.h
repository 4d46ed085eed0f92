#pragma once
// The naming rules (core/naming_rules.h) as the user's options stand.
#include "core/naming_rules.h"

namespace vyx {

// The rules as the user's options stand now. UI thread only (it reads the
// option values).
naming_rules user_naming_rules();

}  // namespace vyx
