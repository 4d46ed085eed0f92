/*
 * Copies the current option values into a rules record; quote_names sets always_quote only when it
 * is 1.
 */
#include "sqltext/naming_rules.h"

#include "core/options.h"

namespace vyx {

naming_rules user_naming_rules() {
    naming_rules rules;
    rules.always_quote = quote_names == 1;
    rules.unicode_names = unicode_names;
    rules.iseries_sys_naming = iseries_sys_naming;
    return rules;
}

}  // namespace vyx
