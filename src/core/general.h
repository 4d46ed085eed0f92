#pragma once
// General helpers: lookups in the connection table and the profile object
// types, questions to the system, delimiter words, the current date and time
// in a connection's formats, the start of an SQL history entry, reading a
// query file and a few small messages.
//
// Connection numbers are 1 to 20, or 0 where a routine says so; an invalid
// number counts as no connection. UI thread only.
#include <cstdint>
#include <string>

#include "core/parm_rows.h"

namespace vyx {

struct sql_hist_entry;

// The program's help file, named by set_help_file.
inline std::string help_file;

// 0 "None", 1 "DML", 2 "ALL", 3 "DDL_Commit", 4 "DDL_Ignore", else the number.
std::string txn_capable_name(std::int16_t code);
// The connection's dbms_type; "" for no connection.
std::string get_dbms_code(int dbnum);
// The text between the last "DBALIAS=" (exact case) of the connection string
// and the next ";"; the data source name when that is empty or absent.
std::string get_dbalias(int dbnum);
// The value of key (any case) in the connection's completed connection
// string: after its last "key=", up to the next ";", one pair of enclosing
// double quotes (or braces, "}}" read as "}") removed; "" when absent.
std::string get_conn_option(int dbnum, const std::string& key);
// The name of the object type code (any case) in the group's profile object
// list (the last match wins), made plural with adm_plural when asked.
std::string get_type_name(int group, const std::string& code, bool plural);
// The word in lower case made plural: "alias" and words ending in "x" get
// "es", words ending in "s" stay, others get "s".
std::string adm_plural(const std::string& word);

// Reads a query file and takes its leading parameter lines off, into
// header when given. error: "Query " + path + " can not be found" when no
// query text remains, or why the file could not be read.
std::string read_query_file(const std::string& path, std::string& error,
                            parm_rows* header = nullptr);

std::string get_current_dir();
// The variable's value; "" when unset.
std::string get_env_var(const std::string& name);
std::string get_host_name();

// The current date and time as text. Formats: for dbnum below 1 the
// options date_format and time_format with one blank between, else the
// connection's date_fmt, time_fmt and datetime_sep. kind (any case): "d"
// the date format, "t" the time format, "s" date, separator and time, "df"
// the custom format; any other kind "?".
std::string get_current_datetime(int dbnum, const std::string& kind,
                                 const std::string& custom_format = "");

// owner + separator + name (":" on Informix, else "."); name alone when the
// owner is empty; "" when the name is.
std::string add_owner(int dbnum, const std::string& name, const std::string& owner);

// Delimiter words (any case): squote dquote comma semi none lbrak rbrak
// colon dot lf crlf tab; any other word is returned unchanged.
std::string delim_from_word(const std::string& word);
// The reverse for ' " , ; ; any other text unchanged.
std::string delim_to_word(const std::string& delimiter);

// Without one enclosing pair of literal quotes: "#" for MS Access date,
// time and timestamp types (9, 10, 11), else "'". stripped tells whether.
std::string strip_literal_quotes(int dbnum, std::int16_t sql_type, const std::string& text,
                                 bool& stripped);

// Starts entry for a statement about to run on connection dbnum: sql
// (trimmed), run_time, database, query and querytime; result, elapsed,
// saved and expl emptied; key a decimal millisecond tick, rising with every
// entry. Nothing for connection 0. run_from is left as the caller set it.
void hist_new_entry(sql_hist_entry& entry, int dbnum, const std::string& sql,
                    const std::string& query, const std::string& querytime);

// There is no Excel to quit: always "".
std::string excel_quit();
// "Warning: your query has changed since you opened it." ...
void warn_query_changed();
// help_file: the help's start page, data_dir + "/help/index.html" (the
// help ships as HTML pages among the program's data files).
void set_help_file(const std::string& data_dir);
// The page of a help topic and the place on it, relative to the help
// file's folder: "windows.html#sql-window". Unknown topics give the start
// page.
std::string help_topic_page(std::int32_t topic);

}  // namespace vyx
