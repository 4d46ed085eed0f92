#pragma once
// A session's own settings, read from it and given to another session of
// the same sign-on, so that a second connection reads the database as the
// first one's session sees it (reader_connection).
//
// PostgreSQL only: a session there is what its settings make it (SET,
// set_config, SET ROLE, SET SESSION AUTHORIZATION, custom settings such as
// my.x); each is read and set through bound values, never as SQL text.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

// One setting: its name and its value as current_setting gives it.
struct session_setting {
    std::string name;
    std::string value;
};

// The settings of connection dbnum's session that a new session of its
// sign-on may not have: every one the session set itself (the driver's own
// at connect among them) or took from its role and database at sign-on
// (client_encoding, which is the driver's alone, and the transaction's own
// left out), each of the custom settings named that the session has
// (pg_settings lists none), its session authorization first and its role
// last, in the order they are to be set in. err receives why they could
// not be read.
std::vector<session_setting> session_settings(int dbnum, const std::vector<std::string>& named,
                                              std::string& err);

// Gives the session of connection reader every setting of source's own
// session (session_settings, with the custom settings named) that it does
// not have already. "" when the session of reader now reads as source's
// does, else why not: source is not a PostgreSQL session, holds changes
// not yet committed (which no other session sees) or temporary tables
// (which stand in for tables of their names), or a setting cannot be
// given (a role the sign-on may not take, a setting only a superuser sets).
std::string copy_session_settings(int source, int reader, const std::vector<std::string>& named);

}  // namespace vyx
