#pragma once
// The sign-on window's rules that need no window: the data source filter,
// the Flags setting, connection strings of Direct Connect, the fields of a
// recent entry, the values handed to do_conn, and purging the recent list.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "connect/sign_on.h"
#include "core/recent_conns.h"

namespace vyx {

// The indexes (0-based) of the data sources that pass the filters. A
// leading "-" of filtername negates the match, then a leading "." makes it a
// begins-with match (both taken off the caller's text); the name match
// ignores case. An empty filterdriver becomes "(all)"; another driver must
// be equal exactly.
std::vector<size_t> filter_data_sources(const std::vector<std::string>& names,
                                        const std::vector<std::string>& drivers,
                                        std::string& filtername, std::string& filterdriver);

// "Driver={driver};" and, with fname, "DBQ=fname;" (filetype A or X) or
// "DefaultDir=fname;" (D or T).
std::string set_connection_string(const std::string& driver, const std::string& fname,
                                  const std::string& filetype);

// The Signon/Flags text: six "0"/"1" characters.
std::string signon_flags(bool no_password, bool prompted, bool prompt_missing, bool show_all,
                         bool save_password, bool advanced_open);

// The text the password box shows for a saved password.
inline const std::string pwd_hidden_text = "--Pwd hidden--";

// What the sign-on fields show for a recent entry.
struct recent_fields {
    std::string txtsys, txtuid, txtdbs, connect_as, txtname, txtconn, lbldirect;
    bool default_db = true;  // "Default" checked
    bool auto_connect = false;
    std::string txtpass;   // "" or the hidden-password text
    std::string pass_tag;  // the encrypted password behind the hidden text
    // The name of the entry the password was saved with: the one data
    // source (or Direct Connect name) it may be sent to.
    std::string pass_owner;
    bool save_password = false;    // "Save Password": the entry keeps a password
    bool set_no_password = false;  // "No Password" is set from the entry
    bool no_password = false;
    bool prompted = false, prompt_missing = false;
    bool configure_enabled = true;
    bool needs_advanced = false;
};
// passwords_disabled: saving passwords is disabled by the options.
recent_fields fields_for_recent(const recent_conn& entry, bool passwords_disabled);
// What the sign-on fields show for the data source dsn chosen from the list
// of all data sources: the saved sign-on of its most recent entry (user id,
// password, Save Password), or none at all when it has no entry. Another
// source's user id or password never shows with it.
recent_fields fields_for_source(const std::string& dsn, bool passwords_disabled);

// The sign-on window's fields as "Sign On" reads them.
struct signon_form {
    std::string txtsys, txtconn, txtname, txtuid, txtpass, pass_tag, txtdbs, connect_as;
    std::string pass_owner;  // whose saved password pass_tag holds
    std::string driver;      // the "Driver" of the listed data source named txtsys
    bool direct_visible = false, recent_visible = false;
    bool default_db = true, no_password = false, prompted = false, prompt_missing = false;
    bool save_password = false, pwd_expired = false;
};

// Builds the sign-on's arguments; returns the message that stops it ("Select
// a Database", "Select a Driver", the Informix message) or "". A saved
// password goes only to the
// data source it was saved for: the hidden-password text signs on to any
// other as an empty password box does.
std::string prepare_signon(const signon_form& form, int dbnum, do_conn_args& args);

// Empties the recent entries whose name no longer names a data source
// (driver_of returns ""), keeping entries made with a connection string.
// Returns the count removed.
int purge_recent(const std::function<std::string(const std::string&)>& driver_of);

}  // namespace vyx
