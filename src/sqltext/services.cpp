/*
 * Connects the SQL text functions to the core's hooks and has a state reset refill view_as_list
 * with default entries.
 */
#include "sqltext/services.h"

#include "core/hooks.h"
#include "core/state.h"
#include "sqltext/ident_quote.h"
#include "sqltext/view_as.h"

namespace vyx {

void install_sqltext_services() {
    hooks().sendto_parse = sendto_parse;
    // The naming rules are fetched at each call, not once at installation.
    hooks().quote_name = [](int dbnum, const std::string& name) {
        return quote_name(user_naming_rules(), dbnum, name);
    };
    register_state_reset([] { view_as_list.fill(view_as_entry{}); });
}

}  // namespace vyx
