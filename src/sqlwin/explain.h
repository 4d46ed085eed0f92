#pragma once
// Explaining one statement: the DBMS's explain statement (built in, or the
// template of the connection's profile, which may be a procedure call with
// up to 20 parameters), run on the connection, and the plan shown.
//
// DBMS types "R", "Y" and "P" return the plan as the rows of an ordinary
// query (explain_query); "M" brackets the statement with showplan (the SQL
// window does that); "O", "3", "D", "C" and "E" write plans that do_expl
// runs and shows.
//
// UI thread only. Messages go through the host.
#include <string>

#include "core/history_entry.h"
#include "core/status_text.h"
#include "exec/data_window.h"
#include "odbc/statement.h"

namespace vyx {

inline const std::string explain_not_available = "This function is not available for this database";

// The six placeholders of a template replaced at every place, in order:
// "<sql>" the statement, "<id>" the explain id, "<plantab>" the plan table,
// "<queryno>" the explain id, "<user>" the connection's user, "<schema>"
// the DBOptions/exp390schema setting resolved for the connection.
std::string do_expl_replace(int dbnum, const std::string& templ, const std::string& sql,
                            const std::string& explain_id, const std::string& plan_table);

// The statement that returns the plan of sql as rows: "explain " + sql on
// DBMS types "R" and "Y"; on "P" the profile's explain template filled in
// when it has one, else "explain " + sql. "" for the other types.
std::string explain_query(int dbnum, const std::string& sql);

// True when the connection can explain at all (the Explain SQL command is
// offered): "R", "Y", "P", SQL Server and Sybase, or a profile with plan
// display queries.
bool explain_available(int dbnum);

// Explains sql (one statement; rewritten for "C"); the result is the text
// for the status bar and the history: "SQL Explained" once the plan is
// shown, the error text when explaining failed (a procedure-call explain
// fails when its call fails or returns a return code other than 0), ""
// when nothing was explained. Unsupported DBMS: "This function is not
// available for this database" in a message box. entry: the history entry
// of the statement explained, which takes the explain id the plan is
// written under and which the Explain window opens on; none: the plan is
// not linked to the history.
std::string do_expl(int dbnum, std::string& sql, status_text* status, const abort_button& abort,
                    sql_hist_entry* entry = nullptr);

// While it lives, a DB2 UDB connection (DBMS type "D") works in the user's
// own schema: when another schema is current it is switched to the user's,
// and back when this goes out of scope, also when the work between throws.
// Explain plans are written and read in the user's schema.
class db2_user_schema {
  public:
    explicit db2_user_schema(int dbnum);
    ~db2_user_schema();
    db2_user_schema(const db2_user_schema&) = delete;
    db2_user_schema& operator=(const db2_user_schema&) = delete;

  private:
    int dbnum_;
    std::string schema_;  // the schema to set again; "" when none was switched
};

// A procedure-call explain's parameter definition: direction ("out",
// "inout", anything else input), data type, value template and role
// ("<rc>", "<errtext>" or empty).
struct expl_parm_def {
    parm_dir direction = parm_dir::in;
    std::string data_type;
    std::string value;
    std::string role;
};
expl_parm_def parse_expl_parm(const std::string& definition);

// The outcome of a procedure-call explain from the call's result and the
// values of its "<rc>" and "<errtext>" parameters: "" when it worked, else
// the error to show.
std::string expl_call_outcome(bool call_ok, const std::string& call_msg, const std::string& rc,
                              const std::string& errtext);

}  // namespace vyx
