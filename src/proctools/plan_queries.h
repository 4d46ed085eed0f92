#pragma once
// The statements of the Explain Plan window against the database's plan
// store: the stored plans, a plan's cost, its rows, the statement that was
// explained, deleting plans and a DB2 plan's comments; a DBMS profile may
// replace the list, cost and row statements with queries of its own
// ("sysquery" lines explainlist and explaincost, queries of type "Z").
// Plan ids are pasted into the text; no markers are bound.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

// The connection's plan store: its DBMS type code, profile group, and on
// DB2 z/OS its explain schema and plan table.
struct plan_store {
    int dbnum = 0;
    int group = 0;
    std::string dbms;
    std::string explain_schema;  // "3" only
    std::string plan_table_390 = "plan_table";
};
plan_store plan_store_of(int dbnum);

// The list, cost and row statements with "<queryno>", "<schema>",
// "<access_plan>", "<access_code>" and every "?" (the plan id, quoted but
// on CA-IDMS) filled in.
std::string replace_sql_parms(const plan_store& s, const std::string& sql, const std::string& id);

// The statement listing the stored plans, newest first ("" when the DBMS
// keeps none and the profile names no query); filled in.
std::string plan_list_sql(const plan_store& s);
// The statement of a plan's cost ("" when there is none); filled in.
std::string plan_cost_sql(const plan_store& s, const std::string& id);
// The explain queries of the profile, titles and statements.
struct explain_query_def {
    std::string title;
    std::string sql;
};
std::vector<explain_query_def> explain_queries(int group);
// The plan rows of explain query index (from 0), filled in.
std::string plan_rows_sql(const plan_store& s, int index, const std::string& id);

// What the SQL box shows on DB2 UDB.
enum class plan_text_kind { sql, optimised, comments };
std::string plan_text_sql(plan_text_kind kind, const std::string& id);

// "Delete this Plan" (all false) and "Delete all Plans except this".
std::string plan_delete_sql(const plan_store& s, const std::string& id, bool all_but_this);
// The DB2 UDB comment of a plan; quotes in the text are doubled.
std::string plan_comment_sql(const std::string& text, const std::string& id);

// The Cost box: the leading number of the text as "###,###,###.00" with
// the given grouping and decimal characters; "" for an empty text.
std::string format_plan_cost(const std::string& text, char group_sep, char decimal_sep);

// The DB2 tools. A tool runs from an argument list without a shell, in a
// private folder (0700) whose files (0600) are deleted as soon as the tool
// ends; the password never reaches a file.
enum class db2_tool { advisor, formatter };

// "For security reasons, this function can not be run" when the connection
// has a user id and passwords may not be saved; else "".
std::string db2_tool_refusal(int dbnum);

// The tool's command: the profile's db2advis or db2exfmt line, else the
// built-in one; without a password the first "[...]" part is dropped, the
// remaining brackets removed; split at blanks, each word filled in on its
// own (a value holding a blank stays one argument). "> file" sends the
// tool's output to that file and is not an argument.
struct db2_command {
    std::vector<std::string> args;  // program first
    std::string stdout_file;        // "" when not redirected
};
db2_command db2_tool_command(int dbnum, db2_tool tool, const std::string& in_file,
                             const std::string& out_file, const std::string& timestamp,
                             const std::string& exp_schema, const std::string& exp_source);

// Runs a DB2 tool: writes the statement (advisor: sql + ";") to the input
// file, runs the command, waits, and returns what the tool wrote to its
// output file. ok false with the reason in output when the program is not
// found (naming the PATH searched) or the tool could not run.
struct db2_tool_result {
    bool ok = false;
    std::string output;
};
db2_tool_result run_db2_tool(int dbnum, db2_tool tool, const std::string& sql,
                             const std::string& timestamp, const std::string& exp_schema,
                             const std::string& exp_source);

}  // namespace vyx
