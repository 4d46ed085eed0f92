/*
 * Builds the SQL that lists, reads, costs, comments on and deletes stored plans, and runs the DB2
 * command line tools on a plan. A plan_store says which DBMS and profile group apply. The list and
 * cost builders prefer the profile's query and fall back on a built-in text per DBMS, then pass it
 * through replace_sql_parms, which fills in tags and the plan id. For the tools, db2_tool_command
 * turns a template into arguments and an output file, and run_db2_tool starts the program in a
 * temporary folder and returns what it wrote.
 */
#include "proctools/plan_queries.h"

#include "sqltext/ident_quote.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/general.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "platform/system.h"

extern char** environ;

namespace vyx {
namespace {

namespace fs = std::filesystem;

// Searches a lower-case copy but cuts from the original at the same offsets, so to_lower must keep
// the length. "in (<QueryNo>)" with <queryno> and 5 gives "in (5)". Inserted text is not searched
// again. from must not be empty, or pos would stop advancing and the loop would not end.
std::string replace_any_case(const std::string& text, const std::string& from,
                             const std::string& to) {
    const std::string lower = to_lower(text), key = to_lower(from);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit = lower.find(key); hit != std::string::npos; hit = lower.find(key, pos)) {
        out += text.substr(pos, hit - pos) + to;
        pos = hit + key.size();
    }
    return out + text.substr(pos);
}

std::string query_numbers() {
    return "(" + exp390_qno + ", 666)";
}

// Query numbers count from 1; a number outside the table gives "", which callers take as no query.
// The group is not checked here, so callers test it first.
std::string profile_query_sql(int group, int queryno) {
    if (queryno < 1 || queryno > max_prof_queries) return "";
    return prof_queries[group][static_cast<std::size_t>(queryno)].sql;
}

}  // namespace

plan_store plan_store_of(int dbnum) {
    plan_store s;
    s.dbnum = dbnum;
    // For a connection not in use only dbnum is filled in; the other members keep their defaults.
    if (!conn_in_use(dbnum)) return s;
    s.dbms = conns[dbnum].dbms_type;
    s.group = conns[dbnum].profile_group;
    if (s.dbms == "3") {
        s.explain_schema = get_schema_parm_value(dbnum, exp390_schema);
        // With schema PROD the table becomes PROD.plan_table; without a schema the default name in
        // plan_store stays.
        if (!s.explain_schema.empty()) s.plan_table_390 = s.explain_schema + ".plan_table";
    }
    return s;
}

// Fills in the tags and puts id in place of every "?". "statement_id=? and id=0" with vyx12
// becomes "statement_id='vyx12' and id=0". For type C the id goes in unquoted, as in SECTION=7.
std::string replace_sql_parms(const plan_store& s, const std::string& sql, const std::string& id) {
    std::string t = sql;
    if (s.dbms == "D" || s.dbms == "3") {
        t = replace_any_case(t, "<queryno>", exp390_qno);
        // The point comes with the schema, so "<schema>plan_table" works both ways:
        // PROD.plan_table, or plain plan_table without a schema.
        t = replace_any_case(t, "<schema>", s.explain_schema.empty() ? "" : s.explain_schema + ".");
    }
    if (s.dbms == "C") t = replace_access_tags(t, idms_plan_table, idms_code_table);
    return replace_all(t, "?", s.dbms == "C" ? id : "'" + id + "'");
}

// Each built-in list sorts descending, so the window, which opens on the first item, starts with
// the highest id. The char() calls make the ids text, and that text is later compared with the
// timestamp column. A DBMS without a built-in text gives "".
std::string plan_list_sql(const plan_store& s) {
    std::string sql;
    if (s.group > 0 && prof_hdr[s.group].explainlist_query >= 1)
        sql = profile_query_sql(s.group, prof_hdr[s.group].explainlist_query);
    else if (s.dbms == "O")
        sql =
            "select distinct statement_id from plan_table where statement_id like 'vyx%' order "
            "by 1 desc";
    else if (s.dbms == "3")
        sql = "select distinct char(timestamp) from " +
              quote_typed_table(user_naming_rules(), s.dbnum, s.plan_table_390) +
              " where queryno in " + query_numbers() + " order by 1 desc";
    else if (s.dbms == "D")
        sql = "select distinct char(EXPLAIN_TIME) from EXPLAIN_STATEMENT where queryno in " +
              query_numbers() + " order by 1 desc";
    else if (s.dbms == "C")
        sql = "select distinct SECTION from " +
              quote_typed_table(user_naming_rules(), s.dbnum, idms_plan_table) + " order by 1 desc";
    return replace_sql_parms(s, sql, "");
}

// Types 3 and C have no built-in cost query and give "" unless the profile names one. In Oracle's
// plan_table the row with id 0 stands for the whole statement and its position holds the cost,
// which is why that column comes first: the window reads only column 1.
std::string plan_cost_sql(const plan_store& s, const std::string& id) {
    std::string sql;
    if (s.group > 0 && prof_hdr[s.group].explaincost_query >= 1)
        sql = profile_query_sql(s.group, prof_hdr[s.group].explaincost_query);
    else if (s.dbms == "O")
        sql = "select position, optimizer from plan_table where statement_id=? and id=0";
    else if (s.dbms == "D")
        sql =
            "Select trunc(TOTAL_COST,2) from EXPLAIN_STATEMENT WHERE EXPLAIN_TIME=? AND "
            "EXPLAIN_LEVEL = 'P'";
    return replace_sql_parms(s, sql, id);
}

// Slots without a valid query number are left out, so a position in the result is not a slot
// number. Slots holding 4, 0 and 7 give two entries, and index 1 is query 7.
std::vector<explain_query_def> explain_queries(int group) {
    std::vector<explain_query_def> out;
    if (group < 1) return out;
    const prof_header& h = prof_hdr[group];
    for (int i = 1; i <= h.explain_query_count && i <= max_explain_queries; ++i) {
        const int q = h.explain_queries[static_cast<std::size_t>(i)];
        if (q < 1 || q > max_prof_queries) continue;
        const prof_query& pq = prof_queries[group][static_cast<std::size_t>(q)];
        out.push_back({pq.title, pq.sql});
    }
    return out;
}

// index counts from 0 in the list of explain_queries. An index past its end, or a group without
// queries, gives "".
std::string plan_rows_sql(const plan_store& s, int index, const std::string& id) {
    const std::vector<explain_query_def> qs = explain_queries(s.group);
    if (index < 0 || index >= static_cast<int>(qs.size())) return "";
    return replace_sql_parms(s, qs[static_cast<std::size_t>(index)].sql, id);
}

// DB2 keeps the statement at two levels: O is the text as entered and P the text the optimiser
// made of it.
std::string plan_text_sql(plan_text_kind kind, const std::string& id) {
    if (kind == plan_text_kind::comments)
        return "Select REMARKS from EXPLAIN_INSTANCE WHERE explain_time='" + id + "'";
    return std::string("Select STATEMENT_TEXT from EXPLAIN_STATEMENT WHERE EXPLAIN_LEVEL = '") +
           (kind == plan_text_kind::sql ? "O" : "P") + "' AND explain_time='" + id + "'";
}

// Deleting one plan goes by its id alone. Deleting the others is limited to ids starting with vyx
// on Oracle and to the query numbers of query_numbers on types 3 and D; for type C it covers every
// other SECTION in the table. Other types give "".
std::string plan_delete_sql(const plan_store& s, const std::string& id, bool all_but_this) {
    if (s.dbms == "O")
        return all_but_this ? "delete from plan_table where statement_id like 'vyx%' and "
                              "statement_id<>'" +
                                  id + "' "
                            : "delete from plan_table where statement_id='" + id + "' ";
    if (s.dbms == "3")
        return all_but_this
                   ? "delete from " +
                         quote_typed_table(user_naming_rules(), s.dbnum, s.plan_table_390) +
                         " where queryno in " + query_numbers() + " and timestamp<>'" + id + "'"
                   : "delete from " +
                         quote_typed_table(user_naming_rules(), s.dbnum, s.plan_table_390) +
                         " where timestamp='" + id + "'";
    if (s.dbms == "D")
        return all_but_this ? "delete from EXPLAIN_INSTANCE where explain_time in (select distinct "
                              "explain_time from EXPLAIN_STATEMENT where queryno in " +
                                  query_numbers() + " and explain_time <> '" + id + "')"
                            : "delete from EXPLAIN_INSTANCE where explain_time='" + id + "'";
    if (s.dbms == "C")
        return "delete from " + quote_typed_table(user_naming_rules(), s.dbnum, idms_plan_table) +
               (all_but_this ? " where SECTION <> " : " where SECTION=") + id;
    return "";
}

// Quotes in the text are doubled so that they do not end the literal: it's is stored through
// 'it''s'.
std::string plan_comment_sql(const std::string& text, const std::string& id) {
    return "update EXPLAIN_INSTANCE set remarks='" + replace_all(text, "'", "''") +
           "' WHERE explain_time='" + id + "'";
}

// Rounds to two decimals and groups the whole part by threes. With a comma and a point,
// "1234567.891" gives 123456789 cents and so "1,234,567.89", and "0.5" gives ".50". Text after the
// leading number is ignored, and the point in the input is "." whatever decimal_sep is.
std::string format_plan_cost(const std::string& text, char group_sep, char decimal_sep) {
    if (text.empty()) return "";
    // The leading number of the text: sign, digits, one point, digits.
    std::size_t n = 0;
    if (n < text.size() && (text[n] == '-' || text[n] == '+')) ++n;
    while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    if (n < text.size() && text[n] == '.') ++n;
    while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    const double v = numeric_value(text.substr(0, n));
    // Works on the absolute value, since / and % on a negative number would put a minus sign into
    // both parts; the sign is added back at the end.
    const long long cents = std::llround(std::fabs(v) * 100);
    std::string whole = std::to_string(cents / 100), grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in where a multiple of three digits remains: in 1234567 before the 2 (6
        // left) and before the 5 (3 left).
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += group_sep;
        grouped += whole[i];
    }
    if (grouped == "0") grouped.clear();  // "###" prints no zero before the point
    // A fraction below 10 needs a leading zero: 5.07 is 507 cents, the remainder is 7 and "07" is
    // printed.
    const long long frac = cents % 100;
    return (v < 0 ? "-" : "") + grouped + decimal_sep + (frac < 10 ? "0" : "") +
           std::to_string(frac);
}

std::string db2_tool_refusal(int dbnum) {
    if (conn_in_use(dbnum) && !conns[dbnum].uid.empty() && no_save_password)
        return "For security reasons, this function can not be run";
    return "";
}

// The profile's command template comes before the built-in one. Square brackets mark the part that
// holds the login, and > names the file for standard output. No shell is involved, so other shell
// syntax in a template has no effect.
db2_command db2_tool_command(int dbnum, db2_tool tool, const std::string& in_file,
                             const std::string& out_file, const std::string& timestamp,
                             const std::string& exp_schema, const std::string& exp_source) {
    const int group = conns[dbnum].profile_group;
    std::string templ =
        tool == db2_tool::advisor ? prof_hdr[group].db2advis_cmd : prof_hdr[group].db2exfmt_cmd;
    if (templ.empty())
        templ = tool == db2_tool::advisor
                    ? "db2advis -d <dbname> [-a <uid>/<pwd>] -i <infile> > <outfile>"
                    : "db2exfmt -d <dbname> -e <user> -n <expsource> -s <expschema> -t -# 0 "
                      "[-u <uid> <pwd>] -w <timestamp> -o <outfile> > <outfile>";
    // Without a password the login part goes, brackets included: the advisor's default loses "-a
    // <uid>/<pwd>". With one, only the brackets are removed. Just the first bracketed part is
    // treated this way.
    if (conns[dbnum].pwd.empty()) {
        const std::size_t open = templ.find('['),
                          close = templ.find(']', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos)
            templ.erase(open, close - open + 1);
    }
    templ = replace_all(replace_all(templ, "[", ""), "]", "");
    const std::pair<std::string, std::string> values[] = {
        {"<dbname>", get_dbalias(dbnum)}, {"<uid>", conns[dbnum].uid},
        {"<pwd>", conns[dbnum].pwd},      {"<infile>", in_file},
        {"<outfile>", out_file},          {"<user>", conns[dbnum].db_user},
        {"<timestamp>", timestamp},       {"<expsource>", exp_source},
        {"<expschema>", exp_schema}};
    db2_command cmd;
    // The template is split at blanks before the tags are replaced, so a path or name containing a
    // blank stays one argument.
    std::istringstream words(templ);
    bool redirect = false;
    for (std::string w; words >> w;) {
        // Recognised only as a word of its own. The word after it becomes the output file; words
        // after that are arguments again.
        if (w == ">") {
            redirect = true;
            continue;
        }
        for (const auto& [tag, value] : values) w = replace_all(w, tag, value);
        if (redirect)
            cmd.stdout_file = w;
        else
            cmd.args.push_back(w);
        redirect = false;
    }
    return cmd;
}

namespace {

// The program on PATH (or as given with a "/"); "" when not found.
std::string find_on_path(const std::string& name) {
    auto runnable = [](const fs::path& p) {
        std::error_code ec;
        // Directories pass the X_OK test as well, so the path must also be a regular file.
        return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name) ? name : "";
    const char* env = std::getenv("PATH");
    std::istringstream dirs(env ? env : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (runnable(fs::path(dir.empty() ? "." : dir) / name))
            return (fs::path(dir.empty() ? "." : dir) / name).string();
    return "";
}

// A folder readable by the user alone, removed with its files when done.
class private_folder {
  public:
    // mkdtemp creates the folder and replaces the X's in t with its real name, so path_ is taken
    // afterwards. If it fails, path_ stays empty, which run_db2_tool checks.
    private_folder() {
        std::string t = platform::private_temp_dir() + "db2tool-XXXXXX";
        if (::mkdtemp(t.data())) path_ = t;
    }
    ~private_folder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    private_folder(const private_folder&) = delete;
    private_folder& operator=(const private_folder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Waits until the tool has ended. Each early return puts its message in output; ok is set only
// once there is output to read. The folder lives until the return, so the report is read into
// memory before its file is removed.
db2_tool_result run_db2_tool(int dbnum, db2_tool tool, const std::string& sql,
                             const std::string& timestamp, const std::string& exp_schema,
                             const std::string& exp_source) {
    db2_tool_result r;
    private_folder dir;
    if (dir.path().empty()) {
        r.output = std::string("Error during processing") + std::strerror(errno);
        return r;
    }
    const std::string in_file =
        dir.path() + (tool == db2_tool::advisor ? "/vyxdb2.sql" : "/vyxdb2.txt");
    const std::string out_file = dir.path() + "/vyxout.txt";
    db2_command cmd =
        db2_tool_command(dbnum, tool, in_file, out_file, timestamp, exp_schema, exp_source);
    if (cmd.args.empty()) {
        r.output = "The DB2 tool's command is empty";
        return r;
    }
    const std::string program = find_on_path(cmd.args[0]);
    if (program.empty()) {
        const char* env = std::getenv("PATH");
        r.output = cmd.args[0] + " was not found. Searched: " + (env ? env : "");
        return r;
    }
    // Only the advisor reads an input file; the semicolon ends the statement in it.
    if (tool == db2_tool::advisor) {
        if (std::string err = write_file(in_file, sql + ";\r\n", new_file_for::program);
            !err.empty()) {
            r.output = "Error during processing" + err;
            return r;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cmd.stdout_file.empty()) {
        // The order counts: descriptor 1 is opened on the file first, and 2 then becomes a copy of
        // it, so error messages land in the same file as the report.
        posix_spawn_file_actions_addopen(&actions, 1, cmd.stdout_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    std::vector<char*> argv;
    // Replaced before the pointers are collected: argv points into the strings of cmd.args, which
    // must not change or move until the program is started.
    cmd.args[0] = program;
    for (std::string& a : cmd.args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns the error number itself, so rc is used here and not errno.
        r.output = "Error during processing" + std::string(std::strerror(rc));
        return r;
    }
    int status = 0;
    // A signal can interrupt the wait; it is then repeated, so the report is not read while the
    // tool is still writing.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    // The output file decides, not the exit status. With standard output sent to that file, a
    // tool's own error text comes back as its report.
    if (!fs::exists(out_file, ec)) {
        r.output = cmd.args[0] + " wrote no output";
        return r;
    }
    r.ok = true;
    r.output = read_all(out_file);
    return r;
}

}  // namespace vyx
